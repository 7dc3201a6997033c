# Writes a C++ source holding every migrations/NNNN_name.sql file, so the binary carries its own schema.
# Inputs: MIGRATIONS_DIR, OUTPUT.
file(GLOB files "${MIGRATIONS_DIR}/[0-9][0-9][0-9][0-9]_*.sql")
list(SORT files)
set(body "")
foreach(f IN LISTS files)
  get_filename_component(base "${f}" NAME_WE)
  string(SUBSTRING "${base}" 0 4 num)
  string(SUBSTRING "${base}" 5 -1 name)
  math(EXPR n "${num}")
  file(READ "${f}" sql)
  string(APPEND body "    {${n}, \"${name}\", R\"tavro_sql(${sql})tavro_sql\"},\n")
endforeach()
file(WRITE "${OUTPUT}.tmp"
"// Generated from service/migrations at build time. Do not edit.\n#include \"db/sqlite.hpp\"\n\nnamespace tavro::service::db {\n\nconst std::vector<migration>& builtin_migrations() {\n  static const std::vector<migration> all = {\n${body}  };\n  return all;\n}\n\n}  // namespace tavro::service::db\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
