# Generated assets of the fill game, written into the build's asset root after the copy of
# assets/: the packed configuration Data/GameConfig.bytes and the ciphered section files
# leveldata/fill_<uId>.bytes, made by pack_config from content/fill/levels.json and
# content/fill/worlds.json with the cipher settings of assets/Config/launcher.json.
# Included from app/CMakeLists.txt after the `assets` target; every test executable is
# made to depend on the result once all targets exist.
set(KIVORA_FILL_LEVELS ${CMAKE_SOURCE_DIR}/content/fill/levels.json)
set(KIVORA_FILL_WORLDS ${CMAKE_SOURCE_DIR}/content/fill/worlds.json)
set(KIVORA_LAUNCHER_SETTINGS ${KIVORA_ASSET_SOURCE}/Config/launcher.json)
set(KIVORA_GAME_CONFIG_ASSET ${KIVORA_ASSET_ROOT}/Data/GameConfig.bytes)
set(KIVORA_GAME_CONFIG_STAMP ${CMAKE_BINARY_DIR}/pack_config.stamp)

if(EXISTS ${KIVORA_FILL_LEVELS})
  add_custom_command(
    OUTPUT ${KIVORA_GAME_CONFIG_STAMP}
    COMMAND pack_config --levels ${KIVORA_FILL_LEVELS} --worlds ${KIVORA_FILL_WORLDS}
            --out ${KIVORA_GAME_CONFIG_ASSET}
            --sections-dir ${KIVORA_ASSET_ROOT}/leveldata --settings ${KIVORA_LAUNCHER_SETTINGS}
    COMMAND ${CMAKE_COMMAND} -E touch ${KIVORA_GAME_CONFIG_STAMP}
    DEPENDS pack_config ${KIVORA_FILL_LEVELS} ${KIVORA_FILL_WORLDS} ${KIVORA_LAUNCHER_SETTINGS}
    COMMENT "Packing Data/GameConfig and the fill section files"
    VERBATIM)
  add_custom_target(game_config ALL DEPENDS ${KIVORA_GAME_CONFIG_STAMP})
else()
  message(WARNING "content/fill/levels.json is missing: Data/GameConfig is not packed (run fill_levelgen)")
  add_custom_target(game_config)
endif()
add_dependencies(game_config assets)
add_dependencies(kivora game_config)

# Test executables are defined after this file; hook them up at the end of the configuration.
function(kivora_tests_depend_on_game_config)
  foreach(dir ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/tests/e2e)
    if(EXISTS ${dir}/CMakeLists.txt)
      get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
      foreach(t ${targets})
        get_target_property(kind ${t} TYPE)
        if(kind STREQUAL "EXECUTABLE")
          add_dependencies(${t} game_config)
        endif()
      endforeach()
    endif()
  endforeach()
  # Tests that run the command-line tools.
  if(TARGET data_tests)
    add_dependencies(data_tests section_cipher)
  endif()
  if(TARGET tools_tests)
    add_dependencies(tools_tests pack_config)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL kivora_tests_depend_on_game_config)

# The language property list Data/Lang.bytes, packed by pack_lang from content/lang/Lang.plist.
set(KIVORA_LANG_SOURCE ${CMAKE_SOURCE_DIR}/content/lang/Lang.plist)
set(KIVORA_LANG_STAMP ${CMAKE_BINARY_DIR}/pack_lang.stamp)
add_custom_command(
  OUTPUT ${KIVORA_LANG_STAMP}
  COMMAND pack_lang ${KIVORA_LANG_SOURCE} ${KIVORA_ASSET_ROOT}/Data/Lang.bytes
  COMMAND ${CMAKE_COMMAND} -E touch ${KIVORA_LANG_STAMP}
  DEPENDS pack_lang ${KIVORA_LANG_SOURCE}
  COMMENT "Packing Data/Lang"
  VERBATIM)
add_custom_target(lang_asset ALL DEPENDS ${KIVORA_LANG_STAMP})
add_dependencies(lang_asset assets)
add_dependencies(kivora lang_asset)
add_dependencies(game_config lang_asset)

# Section texts of the dormant puzzle modules: content/<module>/sections/<url>.json, readable,
# ciphered by section_cipher into leveldata/<url>.bytes (read through GameConfig like the fill
# sections; each module's catalogue record is assets/modules/<TYPE>.json).
file(GLOB KIVORA_MODULE_SECTIONS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*/sections/*.json)
set(KIVORA_MODULE_SECTION_OUTPUTS)
foreach(src ${KIVORA_MODULE_SECTIONS})
  get_filename_component(stem ${src} NAME_WE)
  set(out ${KIVORA_ASSET_ROOT}/leveldata/${stem}.bytes)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KIVORA_ASSET_ROOT}/leveldata
    COMMAND section_cipher encode --settings ${KIVORA_LAUNCHER_SETTINGS} --in ${src} --out ${out}
    DEPENDS section_cipher ${src} ${KIVORA_LAUNCHER_SETTINGS}
    COMMENT "Ciphering section ${stem}"
    VERBATIM)
  list(APPEND KIVORA_MODULE_SECTION_OUTPUTS ${out})
endforeach()
add_custom_target(module_sections ALL DEPENDS ${KIVORA_MODULE_SECTION_OUTPUTS})
add_dependencies(module_sections assets)
add_dependencies(game_config module_sections)

# Icons the shell draws by code, drawn once by code_icons into <asset root>/icons (the app
# loads them instead of drawing them at start; without them it draws them itself), and the
# invite picture <asset root>/share.png.
set(KIVORA_CODE_ICONS_VERSION_FILE ${KIVORA_ASSET_ROOT}/icons/VERSION)
add_custom_command(
  OUTPUT ${KIVORA_CODE_ICONS_VERSION_FILE}
  BYPRODUCTS ${KIVORA_ASSET_ROOT}/share.png
  COMMAND code_icons ${KIVORA_ASSET_ROOT}
  DEPENDS code_icons
  COMMENT "Drawing the code-made icons"
  VERBATIM)
add_custom_target(code_icon_assets ALL DEPENDS ${KIVORA_CODE_ICONS_VERSION_FILE})
add_dependencies(code_icon_assets assets)
add_dependencies(kivora code_icon_assets)
add_dependencies(game_config code_icon_assets)
