# Writes the charting library into a C++ source, so the report page carries it whole and needs no
# network, on Linux and in the Windows build alike. Run at build time:
#   cmake -DINPUT=chart.min.js -DOUTPUT=chart_library_data.cpp -P embed-chart-library.cmake
file(READ "${INPUT}" script)
# The page holds the script inside a <script> element, which the HTML parser ends at the first
# "</script" and treats "<!--" specially, whatever JavaScript would make of them.
string(TOLOWER "${script}" lowered)
foreach(forbidden "</script" "<!--")
  string(FIND "${lowered}" "${forbidden}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "${INPUT} holds \"${forbidden}\": it cannot go inside the report page's <script>")
  endif()
endforeach()
file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
string(REGEX REPLACE "(('\\\\x..',){32})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp"
  "// Made by cmake/embed-chart-library.cmake from ${INPUT}: do not edit.\n"
  "#include \"runner/chart_library.h\"\n\n"
  "namespace varnok::runner {\nnamespace {\nconstexpr char kScript[] = {\n${bytes}'\\0'};\n}\n\n"
  "std::string_view ChartLibraryScript() { return {kScript, sizeof kScript - 1}; }\n\n}  // namespace varnok::runner\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
