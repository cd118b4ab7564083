# Sample templates: every data/templates/<name>/ with a template.json is packed by
# lumivex-pack into ${CMAKE_BINARY_DIR}/data/templates/<name>.mpg.
file(GLOB _template_manifests CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/templates/*/template.json)
set(_template_packages)
foreach(manifest IN LISTS _template_manifests)
  get_filename_component(src ${manifest} DIRECTORY)
  get_filename_component(name ${src} NAME)
  file(GLOB _template_files CONFIGURE_DEPENDS ${src}/*)
  set(out ${CMAKE_BINARY_DIR}/data/templates/${name}.mpg)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/data/templates
    COMMAND lumivex-pack pack ${src} ${out}
    DEPENDS lumivex-pack ${_template_files}
    COMMENT "Packing sample template ${name}"
    VERBATIM)
  list(APPEND _template_packages ${out})
endforeach()
add_custom_target(sample_templates ALL DEPENDS ${_template_packages})
