// The string table of a resource library: UTF-16 texts by number, exported under a fixed symbol name.
#pragma once

/// One entry; a table ends with an entry whose text is null.
struct VxResString {
    unsigned id;
    const char16_t* text;
};

/// Name of the exported table in a resource library.
#define VX_STRING_TABLE_SYMBOL "VxResourceStringTable"
