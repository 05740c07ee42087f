# Writes the player page into a C++ source as one string, so that lumiweb needs no other file.
# The script's lines that are comments alone are left out: they are for whoever reads the page's
# source here, and every page would carry them (9 KB) for its browser to read past.
file(READ ${PAGE} content)
string(REGEX REPLACE "\n[ ]*//[^\n]*" "" content "${content}")
file(WRITE ${OUTPUT} "// Made from web/show_page.html by web/embed_page.cmake.\n"
    "namespace web {\nextern const char* const kShowPage;\n"
    "const char* const kShowPage = R\"lumivox_page(${content})lumivox_page\";\n}\n")
