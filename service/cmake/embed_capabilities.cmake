# Writes a C++ source holding api/capabilities.json, so the service checks the same catalogue the web app lists.
# Inputs: CATALOGUE, OUTPUT.
file(READ "${CATALOGUE}" text)
file(WRITE "${OUTPUT}.tmp"
"// Generated from api/capabilities.json at build time. Do not edit.\n#include <string_view>\n\nnamespace tavro::service::auth::detail {\n\nstd::string_view capability_catalogue_json() {\n  static constexpr std::string_view text = R\"tavro_json(${text})tavro_json\";\n  return text;\n}\n\n}  // namespace tavro::service::auth::detail\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
