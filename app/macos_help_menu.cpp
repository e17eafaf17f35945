/*
 * Reaches AppKit through functions looked up at run time, so this code needs no Objective-C
 * source; outside macOS the body is empty.
 */
#include "app/macos_help_menu.h"

#include <QtGlobal>

#ifdef Q_OS_MACOS
#include <dlfcn.h>
#endif

namespace editor {

void unset_macos_help_menu() {
#ifdef Q_OS_MACOS
    void *objc = dlopen("/usr/lib/libobjc.dylib", RTLD_LAZY);
    if (!objc)
        objc = dlopen("libobjc.dylib", RTLD_LAZY);
    if (!objc)
        return;
    using GetClass = void *(*)(const char *);
    using RegisterName = void *(*)(const char *);
    auto get_class = reinterpret_cast<GetClass>(dlsym(objc, "objc_getClass"));
    auto register_name = reinterpret_cast<RegisterName>(dlsym(objc, "sel_registerName"));
    void *send = dlsym(objc, "objc_msgSend");
    if (!get_class || !register_name || !send)
        return;
    void *app_class = get_class("NSApplication");
    if (!app_class)
        return;
    using SendNoArg = void *(*)(void *, void *);
    using SendPtrArg = void (*)(void *, void *, void *);
    // objc_msgSend has no fixed signature: it must be called through a pointer of the exact
    // argument and return types, because the platform's calling convention depends on them. Hence
    // one cast for each kind of message.
    void *app = reinterpret_cast<SendNoArg>(send)(app_class, register_name("sharedApplication"));
    if (app)
        reinterpret_cast<SendPtrArg>(send)(app, register_name("setHelpMenu:"), nullptr);
#endif
}

} // namespace editor
