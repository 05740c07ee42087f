# Writes the player page into a C++ source as one string, so that lumiweb needs no other file.
file(READ ${PAGE} content)
file(WRITE ${OUTPUT} "// Made from web/show_page.html by web/embed_page.cmake.\n"
    "namespace web {\nextern const char* const kShowPage;\n"
    "const char* const kShowPage = R\"lumivox_page(${content})lumivox_page\";\n}\n")
