# Most of what a library file compiles is the headers it includes: the standard library, and in the
# module's libraries the data classes and interface records that nearly every file of them names.
# Each set is parsed once, into a precompiled header that the libraries reuse: the platform layer's
# holds the standard library only, the module's adds the module's common headers. Executables
# compile position-independent executable code, which neither header is built as: they keep
# parsing.
set(QV_PCH_STANDARD <algorithm> <atomic> <cstdint> <cstdio> <cstring> <functional> <map> <memory>
    <mutex> <optional> <set> <string> <string_view> <unordered_map> <vector>)
set(QV_PCH_MODULO ${QV_PCH_STANDARD} <model/T_Lista.h> <model/PPDadosBase.h> <server/idl/Varmo.h>
    <access/CPPAcessoDados.h> <server/CPPArquivos.h> <server/cadastros/CPPServidorCadastro.h>
    <server/op/CPPServidorOP.h>)

function(qv_pch_target name)
  set(source ${CMAKE_BINARY_DIR}/${name}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// The file that the precompiled header ${name} is built for.\n")
  add_library(${name} OBJECT ${source})
  target_precompile_headers(${name} PRIVATE ${ARGN})
endfunction()
qv_pch_target(qv_pch_padrao ${QV_PCH_STANDARD})
qv_pch_target(qv_pch_modulo ${QV_PCH_MODULO})

# Every library defined under <dir> reuses the header named for it (the module's libraries) or the
# standard one, and is compiled in batches of sources: most of what a file costs is generating the
# inline and template code of the headers it shares with its neighbours, which a batch generates
# once. A batch is one translation unit, so a file's private names must not meet another's: where
# two files of a library use one name, each keeps its own in a namespace named after the file,
# inside its anonymous one.
function(qv_reuse_pch dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC|SHARED|MODULE|OBJECT)_LIBRARY$" OR target MATCHES "^qv_pch_")
      continue()
    endif()
    set(pch qv_pch_padrao)
    if(target IN_LIST QV_PCH_MODULO_TARGETS)
      set(pch qv_pch_modulo)
    endif()
    target_precompile_headers(${target} REUSE_FROM ${pch})
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${QV_UNITY_BATCH})
  endforeach()
  get_property(subdirectories DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory ${subdirectories})
    qv_reuse_pch(${subdirectory})
  endforeach()
endfunction()
set(QV_PCH_MODULO_TARGETS Tessil varmo_server Ondrel)
set(QV_UNITY_BATCH 16 CACHE STRING "Sources compiled together in one batch")
