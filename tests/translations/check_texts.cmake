# Checks that the texts file lupdate wrote lists the program's texts: window
# captions and the messages of the layers below the windows.
# cmake -DTS_FILE=<quillpurse_en.ts> -P check_texts.cmake
file(READ ${TS_FILE} texts)
foreach(expected IN ITEMS
        "<name>TfmMain</name>"
        "<source>Open Manager...</source>"
        "<source>&amp;Transactions</source>"
        "<name>TfmCategory</name>"
        "<source>Category name should not be empty;</source>"
        "<name>TCategoryStore</name>"
        "<source>%L1 recurring transactions</source>"
        "<name>TFileMaintenance</name>"
        "<name>EngineErrors</name>"
        "<source>Search...</source>")
    string(FIND "${texts}" "${expected}" found)
    if(found EQUAL -1)
        message(FATAL_ERROR "${TS_FILE} does not list ${expected}")
    endif()
endforeach()
# No text from SQL or settings keys.
foreach(unexpected IN ITEMS "<source>SELECT" "<source>select " "\\\\" "order by")
    string(FIND "${texts}" "${unexpected}" found)
    if(NOT found EQUAL -1)
        message(FATAL_ERROR "${TS_FILE} lists ${unexpected}")
    endif()
endforeach()
