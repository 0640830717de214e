# cmake -DMODULE=<module file> -DNM=<nm> -DOUT=<assembler file> -DEXPORTS=<list file> -P ModuleImports.cmake
#
# Writes an assembler file whose one table names every engine symbol the module takes from the
# program. A program of static engine libraries that links this table holds each of them (the
# archive members that define them are linked in) and exports it, so that the module opens; the
# file changes, and the program is linked again, when the module's needs do.
#
# Beside it, the list of what the program exports (ld --dynamic-list): those symbols, and every
# symbol the module exports, so that a vague-linkage definition both hold (a type key's tag, a
# static of an inline function) stays one across the process. Nothing else of the program is
# exported: the loader then has a few dozen names of the program's to look through, not every one
# of its functions.
cmake_policy(SET CMP0057 NEW)
execute_process(COMMAND ${NM} --undefined-only --format=just-symbols ${MODULE}
  OUTPUT_VARIABLE _symbols RESULT_VARIABLE _status)
if(NOT _status EQUAL 0)
  message(FATAL_ERROR "cannot read the symbols of ${MODULE}")
endif()
execute_process(COMMAND ${NM} --dynamic --defined-only --format=just-symbols ${MODULE}
  OUTPUT_VARIABLE _shared RESULT_VARIABLE _status)
if(NOT _status EQUAL 0)
  message(FATAL_ERROR "cannot read the exported symbols of ${MODULE}")
endif()
string(REPLACE "\n" ";" _symbols "${_symbols}")
string(REPLACE "\n" ";" _shared "${_shared}")
set(_text "# Written by ModuleImports.cmake from ${MODULE}: the engine symbols it takes from the program.\n")
string(APPEND _text "\t.section .data.rel.ro.casino_media_imports,\"aw\"\n\t.balign 8\n")
string(APPEND _text "\t.globl CasinoMediaImports\n\t.type CasinoMediaImports, @object\nCasinoMediaImports:\n")
set(_list "/* Written by ModuleImports.cmake from ${MODULE}: what the program exports to it. */\n{\n")
set(_imported "")
foreach(_symbol IN LISTS _symbols)
  # The engine's own names, mangled: Engine:: functions and data, their typeinfos and vtables.
  if(_symbol MATCHES "^_Z.*6Engine")
    string(APPEND _text "\t.quad ${_symbol}\n")
    string(APPEND _list "  ${_symbol};\n")
    list(APPEND _imported ${_symbol})
  endif()
endforeach()
string(APPEND _text "\t.quad 0\n")
# The module's own exports are named in the table's file too (as comments), so that a change of
# them links the program again with the new list.
foreach(_symbol IN LISTS _shared)
  if(_symbol AND NOT _symbol IN_LIST _imported)
    string(APPEND _text "# shared: ${_symbol}\n")
    string(APPEND _list "  ${_symbol};\n")
  endif()
endforeach()
string(APPEND _text "\t.section .note.GNU-stack,\"\",@progbits\n")
string(APPEND _list "};\n")
foreach(_pair "OUT;_text" "EXPORTS;_list")
  list(GET _pair 0 _file)
  list(GET _pair 1 _content)
  set(_old "")
  if(EXISTS ${${_file}})
    file(READ ${${_file}} _old)
  endif()
  if(NOT "${_old}" STREQUAL "${${_content}}")
    file(WRITE ${${_file}} "${${_content}}")
  endif()
endforeach()
