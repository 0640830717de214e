# cmake -DMODULE=<module file> -DNM=<nm> -DOUT=<assembler file> -P ModuleImports.cmake
#
# Writes an assembler file whose one table names every engine symbol the module takes from the
# program. A program of static engine libraries that links this table holds each of them (the
# archive members that define them are linked in) and exports it (-rdynamic), so that the
# module opens; the file changes, and the program is linked again, when the module's needs do.
execute_process(COMMAND ${NM} --undefined-only --format=just-symbols ${MODULE}
  OUTPUT_VARIABLE _symbols RESULT_VARIABLE _status)
if(NOT _status EQUAL 0)
  message(FATAL_ERROR "cannot read the symbols of ${MODULE}")
endif()
string(REPLACE "\n" ";" _symbols "${_symbols}")
set(_text "# Written by ModuleImports.cmake from ${MODULE}: the engine symbols it takes from the program.\n")
string(APPEND _text "\t.section .data.rel.ro.casino_media_imports,\"aw\"\n\t.balign 8\n")
string(APPEND _text "\t.globl CasinoMediaImports\n\t.type CasinoMediaImports, @object\nCasinoMediaImports:\n")
foreach(_symbol IN LISTS _symbols)
  # The engine's own names, mangled: Engine:: functions and data, their typeinfos and vtables.
  if(_symbol MATCHES "^_Z.*6Engine")
    string(APPEND _text "\t.quad ${_symbol}\n")
  endif()
endforeach()
string(APPEND _text "\t.quad 0\n\t.section .note.GNU-stack,\"\",@progbits\n")
if(EXISTS ${OUT})
  file(READ ${OUT} _old)
endif()
if(NOT "${_old}" STREQUAL "${_text}")
  file(WRITE ${OUT} "${_text}")
endif()
