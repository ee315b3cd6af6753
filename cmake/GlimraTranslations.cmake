# The translations of translations/glimra_*.ts, compiled by lrelease and built
# into the library as resources under :/glimra/translations, where
# glimra::loadTranslation finds them. Without Qt's Linguist tools (Debian:
# qt6-l10n-tools) the library is built with English texts only.
function(glimra_add_translations target)
  find_package(Qt6 QUIET COMPONENTS LinguistTools)
  if(NOT TARGET Qt6::lrelease)
    message(STATUS "Qt6 LinguistTools not found: the library is built without its translations")
    return()
  endif()
  file(GLOB ts_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/translations/glimra_*.ts)
  set(dir ${PROJECT_BINARY_DIR}/translations)
  set(qrc "<RCC>\n  <qresource prefix=\"/glimra/translations\">\n")
  set(qm_files "")
  foreach(ts ${ts_files})
    get_filename_component(name ${ts} NAME_WE)
    set(qm ${dir}/${name}.qm)
    add_custom_command(OUTPUT ${qm}
      COMMAND Qt6::lrelease -silent ${ts} -qm ${qm}
      DEPENDS ${ts} Qt6::lrelease
      COMMENT "Compiling the translation ${name}")
    list(APPEND qm_files ${qm})
    string(APPEND qrc "    <file alias=\"${name}.qm\">${qm}</file>\n")
  endforeach()
  string(APPEND qrc "  </qresource>\n</RCC>\n")
  file(CONFIGURE OUTPUT ${dir}/glimra_translations.qrc CONTENT "${qrc}")
  set(source ${dir}/qrc_glimra_translations.cpp)
  add_custom_command(OUTPUT ${source}
    COMMAND Qt6::rcc --name glimra_translations ${dir}/glimra_translations.qrc -o ${source}
    DEPENDS ${dir}/glimra_translations.qrc ${qm_files} Qt6::rcc
    COMMENT "Building the translations into the library")
  set_source_files_properties(${source} PROPERTIES SKIP_AUTOGEN ON)
  target_sources(${target} PRIVATE ${source})
  target_compile_definitions(${target} PRIVATE GLIMRA_HAVE_TRANSLATIONS=1)
  set(GLIMRA_HAVE_TRANSLATIONS ON PARENT_SCOPE)
endfunction()
