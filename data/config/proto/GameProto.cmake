# Generates the C++ sources of the game's .proto files at build time and adds them to the
# game library. Included from game/CMakeLists.txt after the `game` target exists.
# Outputs: ${CMAKE_BINARY_DIR}/generated/data/config/proto/<name>.pb.{h,cc}, included as
# "data/config/proto/<name>.pb.h".
set(KIVORA_PROTO_OUT ${CMAKE_BINARY_DIR}/generated)
set(KIVORA_PROTOS
  data/config/proto/game_config.proto
  data/config/proto/catalogue.proto)
foreach(proto ${KIVORA_PROTOS})
  get_filename_component(proto_dir ${proto} DIRECTORY)
  get_filename_component(proto_name ${proto} NAME_WE)
  set(out_cc ${KIVORA_PROTO_OUT}/${proto_dir}/${proto_name}.pb.cc)
  set(out_h ${KIVORA_PROTO_OUT}/${proto_dir}/${proto_name}.pb.h)
  add_custom_command(
    OUTPUT ${out_cc} ${out_h}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KIVORA_PROTO_OUT}
    COMMAND protobuf::protoc --cpp_out=${KIVORA_PROTO_OUT} -I ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/${proto}
    DEPENDS ${CMAKE_SOURCE_DIR}/${proto} protobuf::protoc
    COMMENT "Generating C++ from ${proto}"
    VERBATIM)
  target_sources(game PRIVATE ${out_cc} ${out_h})
  # Each generated source defines the same file-scope tables: never in one unity batch.
  set_source_files_properties(${out_cc} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endforeach()
target_include_directories(game PUBLIC ${KIVORA_PROTO_OUT})
# protobuf's headers are part of the game's interface (the generated headers include them).
target_link_libraries(game PUBLIC protobuf::libprotobuf)
