# vcl_embed(TARGET FILE SYMBOL): compiles FILE into TARGET as
#   extern const unsigned char SYMBOL[];  (the bytes, then one NUL)
#   extern const size_t SYMBOL_size;      (without the NUL)
set(VCL_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/VclEmbedGenerate.cmake CACHE INTERNAL "")
function(vcl_embed TARGET FILE SYMBOL)
  get_filename_component(abs ${FILE} ABSOLUTE)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/embed/${SYMBOL}.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DIN=${abs} -DOUT=${out} -DSYMBOL=${SYMBOL} -P ${VCL_EMBED_SCRIPT}
    DEPENDS ${abs} ${VCL_EMBED_SCRIPT}
    COMMENT "Embedding ${FILE} as ${SYMBOL}"
    VERBATIM)
  target_sources(${TARGET} PRIVATE ${out})
endfunction()
