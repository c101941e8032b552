// The functions the page's script calls to put edited pictures back: the
// importer run on the folder the script laid out in the module's files.
// The script keeps the pointer glymr_import_new gives and hands it back to
// every other call; texts stay inside it until its next call.
#include <emscripten/emscripten.h>

#include <string>

#include "catalog/picture_names.h"
#include "import/picture_formats.h"
#include "import/picture_reader.h"
#include "web/module/hand_over.h"
#include "web/page_import.h"

using glymr::hand_over;
using glymr::PageImport;

extern "C" {

EMSCRIPTEN_KEEPALIVE PageImport* glymr_import_new() { return new PageImport; }

EMSCRIPTEN_KEEPALIVE void glymr_import_close(PageImport* run) { delete run; }

// Runs glymr-import with `arguments`, one a line; gives its exit status.
EMSCRIPTEN_KEEPALIVE int glymr_import(PageImport* run, const char* arguments)
{
    glymr::run_page_import(*run, arguments);
    return run->status;
}

// What the last run printed on standard output and on standard error.
EMSCRIPTEN_KEEPALIVE const char* glymr_import_out(PageImport* run) { return hand_over(run, run->out.str()); }

EMSCRIPTEN_KEEPALIVE const char* glymr_import_errors(PageImport* run) { return hand_over(run, run->errors.str()); }

// The most pixels a picture may have: the page decodes none larger.
EMSCRIPTEN_KEEPALIVE double glymr_import_pixel_limit() { return static_cast<double>(glymr::MAX_IMPORT_PIXELS); }

// 1 when a file of that name is one of the pictures the importer reads.
EMSCRIPTEN_KEEPALIVE int glymr_is_picture_name(const char* name) { return glymr::has_picture_extension(name) ? 1 : 0; }

// 1 when a file of that name is a picture of an export of the data file
// `file`, as glymr-export names them (FIGHTER_0001.png), saved again in any
// format the importer reads: a data file dropped is opened instead.
EMSCRIPTEN_KEEPALIVE int glymr_is_picture_of(const char* file, const char* name)
{
    const std::string_view picture = name;
    return glymr::has_picture_extension(picture) && picture.starts_with(glymr::picture_stem(file) + "_") ? 1 : 0;
}

// The folder the importer looks in for the pictures of the data file
// `name`: the one glymr-export makes for it.
EMSCRIPTEN_KEEPALIVE const char* glymr_import_folder(PageImport* run, const char* name)
{
    return hand_over(run, glymr::own_folder_name(name));
}

}  // extern "C"
