# veyra_embed_text(<target> <namespace> <symbol> <file> <include dir>)
# Embeds a text file (a page script template, a compiled-in page) into <target> as
#   namespace <namespace> { inline constexpr std::string_view <symbol> = ...; }
# in the generated header "<include dir>/<file name>.hpp" (veyra/scripts and
# invoke.js give "veyra/scripts/invoke.js.hpp"). The header is regenerated when the file changes. Call it in
# the directory that defines <target>.
set(VEYRA_EMBED_TEXT_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/embed_text_generate.cmake")

function(veyra_embed_text target namespace symbol file include_dir)
  get_filename_component(source "${file}" ABSOLUTE)
  set(out_dir "${PROJECT_BINARY_DIR}/generated/include/${include_dir}")
  get_filename_component(name "${file}" NAME)
  set(header "${out_dir}/${name}.hpp")
  add_custom_command(
    OUTPUT "${header}"
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${source} -DHEADER=${header}
            -DNAMESPACE=${namespace} -DSYMBOL=${symbol} -P "${VEYRA_EMBED_TEXT_SCRIPT}"
    DEPENDS "${source}" "${VEYRA_EMBED_TEXT_SCRIPT}"
    COMMENT "Embedding ${file}"
    VERBATIM)
  target_sources(${target} PRIVATE "${header}")
  target_include_directories(${target} PUBLIC "${PROJECT_BINARY_DIR}/generated/include")
endfunction()
