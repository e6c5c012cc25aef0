# cmake [-DSCDOC=scdoc] -DGZIP=gzip -DSOURCE=file -DOUTPUT=file.gz -P QvCompressed.cmake
# Compresses SOURCE the way Debian ships documents (gzip -9n: no name or time in the header),
# after turning it into roff with scdoc when SCDOC is given. A failed step leaves no output.
get_filename_component(folder ${OUTPUT} DIRECTORY)
get_filename_component(name ${OUTPUT} NAME_WLE)
set(plain ${folder}/${name})
file(MAKE_DIRECTORY ${folder})
if(SCDOC)
    execute_process(COMMAND ${SCDOC} INPUT_FILE ${SOURCE} OUTPUT_FILE ${plain}
        RESULT_VARIABLE result)
else()
    execute_process(COMMAND ${CMAKE_COMMAND} -E copy ${SOURCE} ${plain} RESULT_VARIABLE result)
endif()
if(result EQUAL 0)
    execute_process(COMMAND ${GZIP} -9nf ${plain} RESULT_VARIABLE result)
endif()
if(NOT result EQUAL 0)
    file(REMOVE ${plain} ${OUTPUT})
    message(FATAL_ERROR "${SOURCE}: could not make ${OUTPUT} (${result})")
endif()
