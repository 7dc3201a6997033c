# Writes a C++ source holding api/staff-rules.json, so the service fills in and checks the same rule defaults the web app shows.
# Inputs: CATALOGUE, OUTPUT.
file(READ "${CATALOGUE}" text)
file(WRITE "${OUTPUT}.tmp"
"// Generated from api/staff-rules.json at build time. Do not edit.\n#include <string_view>\n\nnamespace tavro::service::staff::detail {\n\nstd::string_view staff_rules_json() {\n  static constexpr std::string_view text = R\"tavro_json(${text})tavro_json\";\n  return text;\n}\n\n}  // namespace tavro::service::staff::detail\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
