// The triage commands on real files in a private folder: the "[bad] " name,
// renaming that never replaces a file, the trash (pointed into the test's
// folder), and every refusal leaving the file where it was.
#include <gtest/gtest.h>

#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <string>

#include "common/ScopedEnvironment.h"
#include "common/TestFiles.h"
#include "common/Unprivileged.h"
#include "ui/FileTriage.h"
#include "util/FileOps.h"

namespace orlenta::ui {
namespace {

using test::TempFolder;

QString Q(const std::string& s) { return QString::fromStdString(s); }

class ScopedCurrentFolder {
public:
    explicit ScopedCurrentFolder(const std::string& folder) : saved_(QDir::currentPath()) {
        QDir::setCurrent(Q(folder));
    }
    ~ScopedCurrentFolder() { QDir::setCurrent(saved_); }

private:
    QString saved_;
};

TEST(BadNameTest, PutsThePrefixBeforeTheFileNamePart) {
    struct Case {
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {"/home/ann/p/img.jpg", "/home/ann/p/[bad] img.jpg"},
        {"img.jpg", "[bad] img.jpg"},
        {"sub/img.jpg", "sub/[bad] img.jpg"},
        {"./img.jpg", "./[bad] img.jpg"},
        {"../a.b/img", "../a.b/[bad] img"},
        {"/img.jpg", "/[bad] img.jpg"},
        {"/p/[bad] img.jpg", "/p/[bad] [bad] img.jpg"},
        {"/фото/снимок 1.JPG", "/фото/[bad] снимок 1.JPG"},
        {"a b/c d.jpg", "a b/[bad] c d.jpg"},
        {"C:\\p\\img.jpg", "[bad] C:\\p\\img.jpg"},  // a backslash is a character of the name here
    };
    for (const Case& c : cases) EXPECT_EQ(BadName(QString::fromUtf8(c.name)), QString::fromUtf8(c.expected));
}

TEST(RenameBadTest, RenamesInPlaceKeepingTheContents) {
    TempFolder folder;
    for (const std::string name : {"img.jpg", "Снимок №1.JPG", "two  blanks.JPG", "line\nbreak.JPG"}) {
        folder.Write(name, "picture " + name);
        const TriageResult result = RenameBad(Q(folder.File(name)));
        ASSERT_TRUE(result.ok) << name << ": " << result.reason.toStdString();
        EXPECT_EQ(result.newName, Q(folder.File("[bad] " + name)));
        EXPECT_TRUE(result.reason.isEmpty());
        EXPECT_FALSE(NameTaken(folder.File(name)));
        EXPECT_EQ(folder.Read("[bad] " + name), "picture " + name);
    }
}

TEST(RenameBadTest, ARelativeNameStaysRelativeAndCanBeRenamedAgain) {
    TempFolder folder;
    QDir().mkpath(Q(folder.File("sub")));
    folder.Write("sub/x.JPG", "x");
    ScopedCurrentFolder inside(folder.Path());

    TriageResult first = RenameBad(QStringLiteral("sub/x.JPG"));
    ASSERT_TRUE(first.ok) << first.reason.toStdString();
    EXPECT_EQ(first.newName, QStringLiteral("sub/[bad] x.JPG"));
    TriageResult second = RenameBad(first.newName);
    ASSERT_TRUE(second.ok) << second.reason.toStdString();
    EXPECT_EQ(second.newName, QStringLiteral("sub/[bad] [bad] x.JPG"));
    EXPECT_EQ(folder.Read("sub/[bad] [bad] x.JPG"), "x");
}

TEST(RenameBadTest, NeverReplacesAFileOfTheNewName) {
    TempFolder folder;
    folder.Write("x.jpg", "the picture");
    folder.Write("[bad] x.jpg", "an older one");
    const TriageResult result = RenameBad(Q(folder.File("x.jpg")));
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.newName.isEmpty());
    EXPECT_TRUE(result.reason.contains(QStringLiteral("уже есть"))) << result.reason.toStdString();
    EXPECT_EQ(folder.Read("x.jpg"), "the picture");
    EXPECT_EQ(folder.Read("[bad] x.jpg"), "an older one");

    // A folder of that name is no better.
    folder.Write("y.jpg", "y");
    QDir().mkpath(Q(folder.File("[bad] y.jpg")));
    EXPECT_FALSE(RenameBad(Q(folder.File("y.jpg"))).ok);
    EXPECT_EQ(folder.Read("y.jpg"), "y");
}

TEST(RenameBadTest, RefusesWhatIsNotARenamableFile) {
    TempFolder folder;
    QDir().mkpath(Q(folder.File("dir.JPG")));
    folder.Write(std::string(250, 'n') + ".JPG", "long");  // 254 bytes; the new name would be 260
    struct Case {
        std::string name;
        const char* reasonHas;
    };
    const Case cases[] = {
        {"", "пустое"},
        {folder.File("missing.JPG"), "не найден"},
        {folder.File("dir.JPG"), "папка"},
        {folder.File("dir.JPG") + "/", "папк"},
        {folder.File(std::string(250, 'n') + ".JPG"), "длинное"},
    };
    for (const Case& c : cases) {
        const TriageResult result = RenameBad(Q(c.name));
        EXPECT_FALSE(result.ok) << c.name;
        EXPECT_TRUE(result.reason.contains(QString::fromUtf8(c.reasonHas))) << result.reason.toStdString();
    }
    EXPECT_TRUE(QFileInfo(Q(folder.File("dir.JPG"))).isDir());
    EXPECT_EQ(folder.Read(std::string(250, 'n') + ".JPG"), "long");
}

TEST(RenameBadTest, ASymbolicLinkIsRenamedNotItsTarget) {
    TempFolder folder;
    folder.Write("real.jpg", "r");
    ASSERT_EQ(::symlink(folder.File("real.jpg").c_str(), folder.File("link.jpg").c_str()), 0);
    ASSERT_TRUE(RenameBad(Q(folder.File("link.jpg"))).ok);
    EXPECT_TRUE(QFileInfo(Q(folder.File("[bad] link.jpg"))).isSymLink());
    EXPECT_EQ(folder.Read("real.jpg"), "r");
}

TEST(RenameBadTest, AReadOnlyFolderGivesAReason) {
    TempFolder folder;
    QDir().mkpath(Q(folder.File("ro")));
    folder.Write("ro/x.jpg", "x");
    for (const std::string& path : {folder.Path(), folder.File("ro"), folder.File("ro/x.jpg")})
        test::GiveToUnprivileged(path);
    QFile::setPermissions(Q(folder.File("ro")), QFile::ReadOwner | QFile::ExeOwner);
    // The superuser writes into read-only folders: the rename is tried as a
    // user would. 1: it succeeded, 2: its reason did not speak of rights.
    const int outcome = test::RunUnprivileged([&] {
        const TriageResult result = RenameBad(Q(folder.File("ro/x.jpg")));
        if (result.ok) return 1;
        return result.reason.contains(QStringLiteral("прав")) ? 0 : 2;
    });
    QFile::setPermissions(Q(folder.File("ro")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(outcome, 0) << "1: renamed, 2: no reason about rights, 125: could not give up root";
    EXPECT_EQ(folder.Read("ro/x.jpg"), "x");
}

// The trash of these tests is <folder>/home/.local/share/Trash: HOME and
// XDG_DATA_HOME are pointed there (Qt reads both at every call), and the
// files lie on the same disk, so the home trash is the one used.
class MoveToTrashTest : public ::testing::Test {
protected:
    void SetUp() override {
        QDir().mkpath(Q(folder_.File("home")));
        QDir().mkpath(Q(folder_.File("pictures")));
        env_.Set("HOME", folder_.File("home"));
        env_.Set("XDG_DATA_HOME", DataHome());
    }
    std::string DataHome() const { return folder_.File("home/.local/share"); }
    std::string Trash() const { return DataHome() + "/Trash"; }

    TempFolder folder_;
    test::ScopedEnvironment env_;
};

TEST_F(MoveToTrashTest, MovesTheFileIntoTheTrashWithItsOrigin) {
    folder_.Write("pictures/Снимок 1.JPG", "one");
    const std::string original = folder_.File("pictures/Снимок 1.JPG");
    const TriageResult result = MoveToTrash(Q(original));
    ASSERT_TRUE(result.ok) << result.reason.toStdString();
    EXPECT_EQ(result.newName, Q(Trash() + "/files/Снимок 1.JPG"));
    EXPECT_FALSE(NameTaken(original));
    EXPECT_EQ(test::ReadWholeFile(Trash() + "/files/Снимок 1.JPG"), "one");
    const std::string info = test::ReadWholeFile(Trash() + "/info/Снимок 1.JPG.trashinfo");
    // Where it came from, for the file manager's "restore", percent-encoded.
    EXPECT_NE(info.find("\nPath=" + folder_.File("pictures/") + "%D0%A1%D0%BD%D0%B8%D0%BC%D0%BE%D0%BA%201.JPG\n"),
              std::string::npos)
        << info;
    // The data folder did not exist: it was made for its owner only.
    EXPECT_EQ(QFileInfo(Q(DataHome())).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
}

// The entry must read back as the name, whatever the name holds: one line
// per key, the path percent-encoded, as file managers read it.
TEST_F(MoveToTrashTest, TheTrashEntryFollowsTheTrashFormatForAnyName) {
    struct Case {
        std::string name;
        std::string encoded;
    };
    const Case cases[] = {
        {"line\nbreak.JPG", "line%0Abreak.JPG"},
        {"100% sure.JPG", "100%25%20sure.JPG"},
        {"a#b?c&d=e.JPG", "a%23b%3Fc%26d%3De.JPG"},
        {"tab\there\r.JPG", "tab%09here%0D.JPG"},
        {"[Trash Info]\nPath=x.JPG", "%5BTrash%20Info%5D%0APath%3Dx.JPG"},
    };
    for (const Case& c : cases) {
        folder_.Write("pictures/" + c.name, "p");
        const TriageResult result = MoveToTrash(Q(folder_.File("pictures/" + c.name)));
        ASSERT_TRUE(result.ok) << c.encoded << ": " << result.reason.toStdString();
        const std::string info = test::ReadWholeFile(Trash() + "/info/" + c.name + ".trashinfo");
        const std::string head = "[Trash Info]\nPath=" + folder_.File("pictures/") + c.encoded + "\nDeletionDate=";
        ASSERT_EQ(info.substr(0, head.size()), head) << info;
        // YYYY-MM-DDThh:mm:ss and the end of the entry.
        const std::string date = info.substr(head.size());
        EXPECT_EQ(date.size(), 20u) << date;
        EXPECT_TRUE(date.size() == 20 && date[4] == '-' && date[7] == '-' && date[10] == 'T' && date[13] == ':' &&
                    date[16] == ':' && date[19] == '\n')
            << date;
        // Read back as a file manager does: the path decodes to the original.
        const size_t start = std::string("[Trash Info]\nPath=").size();
        const QByteArray path = QByteArray::fromStdString(info.substr(start, info.find('\n', start) - start));
        EXPECT_EQ(QByteArray::fromPercentEncoding(path).toStdString(), folder_.File("pictures/" + c.name));
        EXPECT_EQ(test::ReadWholeFile(Trash() + "/files/" + c.name), "p");
    }
    // No temporary file is left among the entries.
    EXPECT_EQ(QDir(Q(Trash() + "/info")).entryList(QDir::Files | QDir::Hidden).size(), qsizetype(std::size(cases)));
}

TEST_F(MoveToTrashTest, TwoFilesOfOneNameAreBothKept) {
    QDir().mkpath(Q(folder_.File("pictures/b")));
    folder_.Write("pictures/x.JPG", "a");
    folder_.Write("pictures/b/x.JPG", "b");
    const TriageResult first = MoveToTrash(Q(folder_.File("pictures/x.JPG")));
    const TriageResult second = MoveToTrash(folder_.File("pictures/b/x.JPG"));  // as bytes
    ASSERT_TRUE(first.ok && second.ok) << second.reason.toStdString();
    EXPECT_NE(first.newName, second.newName);
    EXPECT_EQ(test::ReadWholeFile(first.newName.toStdString()), "a");
    EXPECT_EQ(test::ReadWholeFile(second.newName.toStdString()), "b");
}

TEST_F(MoveToTrashTest, ARelativeNameIsTakenFromTheCurrentFolder) {
    folder_.Write("pictures/r.JPG", "r");
    ScopedCurrentFolder inside(folder_.File("pictures"));
    const TriageResult result = MoveToTrash(QStringLiteral("r.JPG"));
    ASSERT_TRUE(result.ok) << result.reason.toStdString();
    EXPECT_EQ(result.newName, Q(Trash() + "/files/r.JPG"));
}

TEST_F(MoveToTrashTest, RefusesAMissingFileAFolderAndAnEmptyName) {
    QDir().mkpath(Q(folder_.File("pictures/dir.JPG")));
    folder_.Write("pictures/dir.JPG/inside.JPG", "i");
    struct Case {
        std::string name;
        const char* reasonHas;
    };
    const Case cases[] = {
        {folder_.File("pictures/missing.JPG"), "не найден"},
        {folder_.File("pictures/dir.JPG"), "папка"},
        {"", "пустое"},
    };
    for (const Case& c : cases) {
        const TriageResult result = MoveToTrash(Q(c.name));
        EXPECT_FALSE(result.ok) << c.name;
        EXPECT_TRUE(result.reason.contains(QString::fromUtf8(c.reasonHas))) << result.reason.toStdString();
        const QString text = TrashFailureText(Q(c.name), result.reason);
        EXPECT_TRUE(text.contains(Q(c.name)) && text.contains(result.reason)) << text.toStdString();
    }
    EXPECT_EQ(folder_.Read("pictures/dir.JPG/inside.JPG"), "i");
}

// Qt alone would "trash" into files/ under the current folder when the data
// folder is missing and cannot be made; the file must stay where it is.
TEST_F(MoveToTrashTest, WithoutAPossibleTrashTheFileStaysInPlace) {
    folder_.Write("not-a-folder", "");
    env_.Set("XDG_DATA_HOME", folder_.File("not-a-folder/share"));
    folder_.Write("pictures/x.JPG", "x");
    ScopedCurrentFolder inside(folder_.File("pictures"));
    const TriageResult result = MoveToTrash(QStringLiteral("x.JPG"));
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.reason.isEmpty());
    EXPECT_EQ(folder_.Read("pictures/x.JPG"), "x");
    EXPECT_FALSE(NameTaken(folder_.File("pictures/files")));
    EXPECT_FALSE(NameTaken(folder_.File("pictures/info")));
}

}  // namespace
}  // namespace orlenta::ui
