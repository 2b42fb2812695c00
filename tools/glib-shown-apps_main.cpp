#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <cstdio>
#include <cstdlib>

// Prints the applications that GLib lists and would show for the environment it was started
// in (g_app_info_get_all filtered by g_app_info_should_show), one a line:
//   <entry file with links resolved> TAB <desktop-file id> TAB <name>
// GLib reads the XDG folders and builds its index once per process, so a comparison with
// another environment needs another run of this program.
int main()
{
    GList *all = g_app_info_get_all();
    int failures = 0;
    for (GList *item = all; item; item = item->next) {
        GAppInfo *info = G_APP_INFO(item->data);
        if (!g_app_info_should_show(info) || !G_IS_DESKTOP_APP_INFO(info))
            continue;
        const char *file = g_desktop_app_info_get_filename(G_DESKTOP_APP_INFO(info));
        char *resolved = file ? realpath(file, nullptr) : nullptr;
        if (!resolved) {
            std::fprintf(stderr, "glib-shown-apps: cannot resolve %s\n", file ? file : "(no file)");
            ++failures;
            continue;
        }
        const char *name = g_app_info_get_name(info);
        std::printf("%s\t%s\t%s\n", resolved, g_app_info_get_id(info), name ? name : "");
        free(resolved);
    }
    g_list_free_full(all, g_object_unref);
    return failures == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
