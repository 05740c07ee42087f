// What LeakSanitizer (the sanitizer builds) is not to report: fontconfig's caches, which librsvg's
// text drawing fills through pango, and cairo's pools of freed objects, which live until the
// program ends, by design.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libpango\nleak:libharfbuzz.so\nleak:libglib-2.0.so\n"
           "leak:libgobject-2.0.so\nleak:libcairo.so\n";
}
