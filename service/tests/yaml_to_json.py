"""Converts the API contract from YAML to JSON for the contract test (needs Debian's python3-yaml)."""
import json
import sys

import yaml

with open(sys.argv[1], encoding="utf-8") as src:
    doc = yaml.safe_load(src)
with open(sys.argv[2], "w", encoding="utf-8") as out:
    json.dump(doc, out)
