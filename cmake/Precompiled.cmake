# Precompiled headers: the standard and Qt headers that nearly every file includes are parsed
# once per family of targets instead of once per file, which halves what most files cost to
# compile. The first target of a family builds the header; the others reuse it, which GCC
# allows only while their compile definitions and options are exactly the same, so a family
# holds only targets that share them (-Winvalid-pch reports a mismatch).
option(TILVANE_PRECOMPILED_HEADERS "Precompile the common standard and Qt headers" ON)

function(tilvane_precompile target family)
  if(NOT TILVANE_PRECOMPILED_HEADERS)
    return()
  endif()
  get_property(owner GLOBAL PROPERTY tilvane_pch_owner_${family})
  if(owner)
    target_precompile_headers(${target} REUSE_FROM ${owner})
  else()
    target_precompile_headers(${target} PRIVATE "${CMAKE_SOURCE_DIR}/cmake/pch/${family}.h")
    set_property(GLOBAL PROPERTY tilvane_pch_owner_${family} ${target})
  endif()
endfunction()
