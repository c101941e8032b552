// The functions the page's script calls to put edited pictures back: the
// importer run on the folder the script laid out in the module's files.
#include <emscripten/emscripten.h>

#include "import/picture_reader.h"
#include "web/page_import.h"

using glymr::PageImport;

extern "C" {

// Runs glymr-import with `arguments`, one a line; the run holds what it
// printed until glymr_import_close.
EMSCRIPTEN_KEEPALIVE PageImport* glymr_import(const char* arguments)
{
    auto* run = new PageImport;
    glymr::run_page_import(*run, arguments);
    return run;
}

EMSCRIPTEN_KEEPALIVE int glymr_import_status(PageImport* run) { return run->status; }

EMSCRIPTEN_KEEPALIVE const char* glymr_import_out(PageImport* run)
{
    run->text = run->out.str();
    return run->text.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* glymr_import_errors(PageImport* run)
{
    run->text = run->errors.str();
    return run->text.c_str();
}

EMSCRIPTEN_KEEPALIVE void glymr_import_close(PageImport* run) { delete run; }

// The most pixels a picture may have: the page decodes none larger.
EMSCRIPTEN_KEEPALIVE double glymr_import_pixel_limit() { return static_cast<double>(glymr::MAX_IMPORT_PIXELS); }

}  // extern "C"
