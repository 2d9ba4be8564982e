# The bitmap strikes the font mapper can pick (platform/gdi/font.cpp, kStrikes
# and BitmapFamily): Helvetica, Courier and Times, upright, bold and slanted,
# at these folder/size pairs. Both the native tree and the web page include
# this; kv_bake_strikes writes the table with tools/fontbake at build time.
set(KV_FONT_ROOT /usr/share/fonts/X11 CACHE PATH "the X11 bitmap font folders")

set(kv_strike_sizes 75dpi:08 75dpi:10 75dpi:12 75dpi:14 75dpi:18 75dpi:24
                    100dpi:12 100dpi:14 100dpi:18 100dpi:24)
set(kv_strike_styles helv:R helv:B helv:O helv:BO cour:R cour:B cour:O cour:BO
                     tim:R tim:B tim:I tim:BI)
# The web page holds only the demo's: the dialog face at 8 and 9 points,
# upright and bold, the system font, and the fixed font; for any other
# request the mapper takes the nearest baked strike of the family.
set(kv_web_strikes 75dpi/helvR12 75dpi/helvB12 75dpi/helvR14 75dpi/helvB14 75dpi/courR12)

# kv_bake_strikes(OUT FONTBAKE): a rule that writes the table to
# ${CMAKE_CURRENT_BINARY_DIR}/gen/baked_fonts.cpp with the fontbake program
# FONTBAKE (a target or a path), whose path goes into OUT.
function(kv_bake_strikes out fontbake)
  set(names)
  if(EMSCRIPTEN)
    set(names ${kv_web_strikes})
  else()
    foreach(size IN LISTS kv_strike_sizes)
      string(REPLACE ":" ";" ds ${size})
      list(GET ds 0 dir)
      list(GET ds 1 pt)
      foreach(style IN LISTS kv_strike_styles)
        string(REPLACE ":" "" name ${style})
        list(APPEND names ${dir}/${name}${pt})
      endforeach()
    endforeach()
  endif()
  set(files)
  foreach(name IN LISTS names)
    list(APPEND files ${KV_FONT_ROOT}/${name}.pcf.gz)
  endforeach()
  # The strikes are read only here, at build time; say what is missing now
  # rather than with a missing-file rule later.
  foreach(f IN LISTS files)
    if(NOT EXISTS ${f})
      message(FATAL_ERROR "${f} is missing: the build bakes the dialog faces from the Debian "
                          "packages xfonts-75dpi and xfonts-100dpi (scripts/deps.sh demo installs them)")
    endif()
  endforeach()
  if(TARGET ${fontbake})
    set(command $<TARGET_FILE:${fontbake}>)
  else()
    set(command ${fontbake})
  endif()
  set(baked ${CMAKE_CURRENT_BINARY_DIR}/gen/baked_fonts.cpp)
  add_custom_command(
    OUTPUT ${baked}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/gen
    COMMAND ${command} ${baked} ${KV_FONT_ROOT} ${names}
    DEPENDS ${fontbake} ${files}
    COMMENT "Baking the bitmap strikes"
    VERBATIM)
  set(${out} ${baked} PARENT_SCOPE)
endfunction()
