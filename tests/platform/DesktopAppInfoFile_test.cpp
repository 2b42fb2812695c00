/*
 * Checks that a desktop entry read by DesktopAppInfoFile gives the same result as GIO's own
 * reading of the file name. Each row is written to a file and read both ways, and readingOf turns
 * the two results into plain values that can be compared and printed. GIO's answer serves as the
 * expected value, and a flag in each row first confirms that GIO accepts or rejects the entry as
 * the row intends.
 */
#include "platform/DesktopAppInfoFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// What GIO makes of an entry: nothing, or the fields a launcher reads.
struct Reading
{
    // A rejected entry leaves every other field at its default, so two rejections always compare
    // equal.
    bool read = false;
    QString name;
    QString icon;
    QString categories;
    bool noDisplay = false;
    bool hidden = false;
    QString executable;
    QString onlyShowIn;

    // The defaulted comparison covers each field, so one that is added later is compared without
    // further work; PrintTo has to be extended by hand.
    bool operator==(const Reading &) const = default;
};

// GoogleTest finds this function because it is in the same namespace as Reading. A mismatch is
// then printed field by field and not as raw bytes.
void PrintTo(const Reading &reading, std::ostream *out)
{
    *out << (reading.read ? "read: " : "not read") << qPrintable(reading.name) << " | "
         << qPrintable(reading.icon) << " | " << qPrintable(reading.categories) << " | " << reading.noDisplay
         << reading.hidden << " | " << qPrintable(reading.executable) << " | "
         << qPrintable(reading.onlyShowIn);
}

Reading readingOf(GDesktopAppInfo *info)
{
    Reading reading;
    if (!info)
        return reading;
    reading.read = true;
    GAppInfo *app = G_APP_INFO(info);
    reading.name = QString::fromUtf8(g_app_info_get_name(app));
    // The icon still belongs to the application info and must not be released here, whereas the
    // string made from it is a new allocation that has to be freed.
    if (GIcon *icon = g_app_info_get_icon(app)) {
        gchar *text = g_icon_to_string(icon);
        reading.icon = QString::fromUtf8(text);
        g_free(text);
    }
    // GIO returns null when the entry has no categories; fromUtf8 turns that into an empty string.
    reading.categories = QString::fromUtf8(g_desktop_app_info_get_categories(info));
    reading.noDisplay = g_desktop_app_info_get_nodisplay(info);
    reading.hidden = g_desktop_app_info_get_is_hidden(info);
    reading.executable = QString::fromUtf8(g_app_info_get_executable(app));
    // The list is null when the key is absent, which both the loop condition and g_strfreev
    // accept. A semicolon after each value keeps the boundaries visible: XFCE and KDE become
    // "XFCE;KDE;".
    gchar **only = g_desktop_app_info_get_string_list(info, G_KEY_FILE_DESKTOP_KEY_ONLY_SHOW_IN, nullptr);
    for (gchar **value = only; value && *value; ++value)
        reading.onlyShowIn += QString::fromUtf8(*value) + u';';
    g_strfreev(only);
    return reading;
}

// Reading an entry from its key file must give what GIO gives for the file's name: the same
// entries rejected and the same fields for the rest.
TEST(DesktopAppInfoFile, ReadsWhatGioReadsForTheFileName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // No file is written at this path. Only the icon's text form is compared, so the picture need
    // not exist.
    const QString icon = dir.filePath(QStringLiteral("icon.png"));
    // GIO rejects an entry whose program cannot be found, so the accepted rows rely on "true"
    // being on the search path, and two rejected ones on /nonexistent/program being absent.
    const struct Row
    {
        const char *name;
        QByteArray text; // empty: no file at all
        bool read;
    } rows[] = {
        {"an application",
            "[Desktop Entry]\nType=Application\nName=Editor\nName[de]=Bearbeiter\nExec=/bin/true %F\n"
            "Icon=accessories-text-editor\nCategories=Utility;TextEditor;\n",
            true},
        {"an icon file given by its path",
            "[Desktop Entry]\nType=Application\nName=Viewer\nExec=true\nIcon=" + icon.toUtf8() + "\n", true},
        {"an icon name ending in .png",
            "[Desktop Entry]\nType=Application\nName=Old\nExec=true\nIcon=old.png\n", true},
        {"hidden and not displayed",
            "[Desktop Entry]\nType=Application\nName=Quiet\nExec=true\nNoDisplay=true\nHidden=true\n", true},
        {"shown only on some desktops",
            "[Desktop Entry]\nType=Application\nName=Panel\nExec=true\nOnlyShowIn=XFCE;KDE;\n", true},
        {"no name", "[Desktop Entry]\nType=Application\nExec=true\n", true},
        {"a link", "[Desktop Entry]\nType=Link\nName=Site\nURL=https://example.org\n", false},
        {"a missing TryExec program",
            "[Desktop Entry]\nType=Application\nName=Gone\nTryExec=/nonexistent/program\nExec=true\n", false},
        {"a missing Exec program",
            "[Desktop Entry]\nType=Application\nName=Gone\nExec=/nonexistent/program\n", false},
        {"an Exec line that does not parse", "[Desktop Entry]\nType=Application\nName=Bad\nExec=\"unclosed\n",
            false},
        {"another group first", "[Other]\nA=b\n[Desktop Entry]\nType=Application\nName=Late\nExec=true\n",
            false},
        {"not a key file", "this is not a desktop entry\n", false},
        {"no file", {}, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The distance from the start of the array is the row's index, which gives each row a file
        // of its own. It works only because row is a reference into the array; a copy would have
        // an unrelated address.
        const QString path = dir.filePath(QStringLiteral("entry-%1.desktop").arg(&row - rows));
        if (!row.text.isEmpty()) {
            // The file is closed at the end of this block, which flushes the text to disk before
            // either reader opens it.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(row.text);
        }
        const QByteArray native = QFile::encodeName(path);
        // GIO returns a new reference that the caller owns, or null for an entry it rejects, which
        // readingOf reports as not read.
        const GObjectPtr<GDesktopAppInfo> byName(g_desktop_app_info_new_from_filename(native.constData()));
        const GObjectPtr<GDesktopAppInfo> byKeyFile = DesktopAppInfoFile::read(native);
        const Reading expected = readingOf(byName.get());
        // Without this check a row could pass with both readers agreeing for the wrong reason, for
        // example when an entry meant to be accepted is rejected by both.
        EXPECT_EQ(expected.read, row.read) << "GIO itself";
        EXPECT_EQ(readingOf(byKeyFile.get()), expected);
    }
}

} // namespace
