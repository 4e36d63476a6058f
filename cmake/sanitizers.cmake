# AddressSanitizer + UndefinedBehaviorSanitizer for every target when VEYRA_SANITIZE is on.
if(VEYRA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
  add_compile_definitions(VEYRA_CHECK_THREADS=1)
endif()
