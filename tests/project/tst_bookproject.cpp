#include "FailingWrites.h"
#include "PdfFixtures.h"
#include "ProjectFixtures.h"
#include "TestFiles.h"
#include "TestPictures.h"
#include "TestSupport.h"
#include "annotations/FlashPagesAnnotations.h"
#include "foundation/AppUtility.h"
#include "furnishings/FlashOutline.h"
#include "pages/FlashPageSource.h"
#include "pages/PDFSearch.h"
#include "pages/PageImport.h"
#include "project/BookProject.h"
#include "project/DownloadWorkspaceInfo.h"
#include "templates/FlashTemplate.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace ProjectFixtures;
using namespace TestFiles;

namespace {

QStringList allPictures(const BookDocument &document)
{
    QStringList files;
    const FlashPageSource &source = *document.pageSource();
    for (auto kind : FlashPageSource::kPictureKinds)
        for (const FlashPagePtr &page : source.pageList(kind))
            files << page->pageFilePath();
    return files;
}

PdfFixtures::Bookmark bookmark(const QString &title, int page, const QList<PdfFixtures::Bookmark> &children = {},
                              const QString &uri = {})
{
    PdfFixtures::Bookmark b;
    b.title = title;
    b.page = page;
    b.children = children;
    b.uri = uri;
    return b;
}

} // namespace

class BookProjectTest : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString m_pdfProject;     // a 100-page book made from a PDF, saved once
    QString m_pictureProject; // a 3-page book made from pictures
    QString m_outlineXml;
    QStringList m_texts;
    QString m_annotationsXml;
    QString m_settings;

    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString pdf = path("source/report.pdf");
        QDir().mkpath(path("source"));
        QVERIFY(PdfFixtures::writeNumberedPdf(pdf, 100));
        const auto partOne =
            bookmark("Part one", 0, {bookmark("Chapter 1", 1), bookmark("Chapter 2", 40, {bookmark("Deep", 41)})});
        QVERIFY(PdfFixtures::addOutline(
            pdf, {partOne, bookmark("Part two", 60), bookmark("Web", 0, {}, "https://example.com/")}));
        auto book = importedBook({pdf});
        QVERIFY(book);
        QCOMPARE(book->pageSource()->pageCount(), 100);
        const QString temporary = book->pageSource()->workspace();
        QVERIFY(book->flashTmpl()->setPropertyValue("pageWidth", "900"));
        QVERIFY(book->mobileTemplate()->isLoaded());
        QVERIFY(book->pagesAnnotations()->setPageAnnotations(
            2, "<link x=\"1\" url=\"a&amp;b\"><![CDATA[ <b>x</b> ]]></link>\n  <!-- kept -->"));
        m_outlineXml = book->flashOutline()->toXmlString();
        m_texts = book->pdfSearch()->pageTexts();
        m_annotationsXml = book->pagesAnnotations()->toXml();
        m_settings = book->flashTmpl()->settingsText();
        QVERIFY(m_texts.value(41).contains("Page 42"));

        m_pdfProject = path("pdf/Report.qvprj");
        QDir().mkpath(path("pdf"));
        const ProjectResult saved = BookProject::saveAs(*book, path("pdf/Report")); // extension added
        QVERIFY2(saved.ok(), qPrintable(saved.message));
        QCOMPARE(book->projectFilePath(), m_pdfProject);
        QCOMPARE(book->title(), QString("Report"));
        // The imported pictures moved into the project; their temporary folder is gone.
        QVERIFY(!QFileInfo::exists(temporary));
        for (const QString &file : allPictures(*book))
            QVERIFY2(file.startsWith(path("pdf/Report.qvprj.data/")) && QFileInfo(file).isFile(), qPrintable(file));

        // Pictures imported into a folder of the caller's are copied, not moved.
        const QStringList pictures = writePictures(path("pictures"), 3);
        auto pictureBook = importedBook(pictures, path("picture-work"));
        QVERIFY(pictureBook);
        m_pictureProject = path("img/Pictures.qvprj");
        QDir().mkpath(path("img"));
        QVERIFY(BookProject::saveAs(*pictureBook, m_pictureProject).ok());
        QVERIFY(QFileInfo(path("picture-work/large/1.jpg")).isFile());
    }

    void pdfBookReopensWithPagesOutlineAndText()
    {
        ProjectResult result;
        auto book = BookProject::open(m_pdfProject, &result);
        QVERIFY2(book, qPrintable(result.message));
        QVERIFY(result.warnings.isEmpty());
        QCOMPARE(book->pageSource()->pageCount(), 100);
        QCOMPARE(book->pageSource()->sourceType(), QString("pdf"));
        QCOMPARE(TestPictures::missingPagePictures(*book->pageSource()), QStringList());
        QCOMPARE(book->flashOutline()->toXmlString(), m_outlineXml);
        QCOMPARE(book->pdfSearch()->pageTexts(), m_texts);
        QCOMPARE(book->mobileSearch()->pageTexts(), m_texts);
        QCOMPARE(book->pagesAnnotations()->toXml(), m_annotationsXml);
        QCOMPARE(book->flashTmpl()->propertyValue("pageWidth"), QString("900"));
        QCOMPARE(book->flashTmpl()->settingsText(), m_settings);
        QVERIFY(book->mobileTemplate()->isMobileTemplate());

        // Nothing inside names the folder the project lies in: moved whole, it opens.
        QVERIFY(!readText(m_pdfProject).contains(path("pdf")));
        QVERIFY(AppUtility::copyFromPath(path("pdf"), path("moved/elsewhere"), true));
        auto moved = BookProject::open(path("moved/elsewhere/Report.qvprj"), &result);
        QVERIFY2(moved, qPrintable(result.message));
        for (const QString &file : allPictures(*moved))
            QVERIFY2(file.startsWith(path("moved/elsewhere/Report.qvprj.data/")) && QFileInfo(file).isFile(),
                     qPrintable(file));
    }

    void pictureBookReopens()
    {
        ProjectResult result;
        auto book = BookProject::open(m_pictureProject, &result);
        QVERIFY2(book, qPrintable(result.message));
        QCOMPARE(book->pageSource()->sourceType(), QString("img"));
        QCOMPARE(book->pageSource()->pageCount(), 3);
        QCOMPARE(book->pdfSearch()->pageCount(), 3);
        QCOMPARE(book->pagesAnnotations()->count(), 3);
        QCOMPARE(readFile(book->pageSource()->pages()[2]->pageFilePath()),
                 readFile(path("picture-work/large/3.jpg")));
    }

    void savingAgainRewritesNoPicture()
    {
        auto book = BookProject::open(m_pdfProject);
        QVERIFY(book);
        const QString project = path("twice/Report.qvprj");
        QDir().mkpath(path("twice"));
        QVERIFY(BookProject::saveAs(*book, project).ok());
        const auto before = folderStamps(path("twice/Report.qvprj.data"));

        book->flashOutline()->appendItem(FlashOutlineItem::create("Appendix", 99));
        QVERIFY(BookProject::save(*book).ok());
        QCOMPARE(folderStamps(path("twice/Report.qvprj.data")), before);

        // A page brought in from elsewhere is copied in once, next to the others.
        const QString cover = writePictures(path("cover"), 1).value(0);
        auto page = std::make_shared<FlashPageImage>();
        page->setPageFilePath(cover);
        book->pageSource()->normalPages()[0] = page;
        QVERIFY(BookProject::save(*book).ok());
        const QString copied = book->pageSource()->normalPages()[0]->pageFilePath();
        QCOMPARE(copied, path("twice/Report.qvprj.data/pages/added/p1.png"));
        auto after = folderStamps(path("twice/Report.qvprj.data"));
        QCOMPARE(after.size(), before.size() + 2); // the folder of added pictures and the picture
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            QCOMPARE(after.value(it.key()), it.value());

        auto reopened = BookProject::open(project);
        QVERIFY(reopened);
        QCOMPARE(reopened->flashOutline()->items().last()->caption(), QString("Appendix"));
        QCOMPARE(reopened->pageSource()->normalPages()[0]->pageFilePath(), copied);
    }

    void newPagesReplaceTheOldOnSave()
    {
        auto book = BookProject::open(m_pictureProject);
        QVERIFY(book);
        QDir().mkpath(path("reimport"));
        QVERIFY(BookProject::saveAs(*book, path("reimport/Book.qvprj")).ok());
        const QString oldPages = book->pageSource()->workspace();

        // The user imports other pictures into the open project.
        ImportParament parament;
        parament.sourceFiles = writePictures(path("reimport-pictures"), 5);
        parament.iQualityLevel = 2;
        PageImport import(parament, book->createTemporaryWorkspace());
        QVERIFY(import.run());
        book->adoptImport(import);
        QVERIFY(BookProject::save(*book).ok());
        QVERIFY(!QFileInfo::exists(oldPages));
        auto reopened = BookProject::open(path("reimport/Book.qvprj"));
        QVERIFY(reopened);
        QCOMPARE(reopened->pageSource()->pageCount(), 5);
        QCOMPARE(QDir(reopened->dataFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList({"pages-2"}));
    }

    void saveAsLeavesTheOldProjectAlone()
    {
        auto book = BookProject::open(m_pictureProject);
        QVERIFY(book);
        const auto original = folderStamps(path("img"));
        const QString other = path("other/Copy.qvprj");
        QDir().mkpath(path("other"));
        QVERIFY(BookProject::saveAs(*book, other).ok());
        QCOMPARE(book->projectFilePath(), other);
        for (const QString &file : allPictures(*book))
            QVERIFY(file.startsWith(path("other/Copy.qvprj.data/")));

        book->flashOutline()->appendItem(FlashOutlineItem::create("Only in the copy", 1));
        QVERIFY(BookProject::save(*book).ok());
        QCOMPARE(folderStamps(path("img")), original);
        auto old = BookProject::open(m_pictureProject);
        QVERIFY(old && old->flashOutline()->isEmpty());

        // The copy stands on its own.
        QVERIFY(QDir(path("img")).rename("Pictures.qvprj.data", "hidden.data"));
        auto copy = BookProject::open(other);
        QVERIFY(QDir(path("img")).rename("hidden.data", "Pictures.qvprj.data"));
        QVERIFY(copy);
        QCOMPARE(copy->flashOutline()->totalCount(), 1);
    }

    void unreadableProjectsSayWhyAndChangeNothing()
    {
        const QString folder = path("bad");
        QVERIFY(AppUtility::copyFromPath(path("img"), folder, true));
        const QString good = readText(folder + "/Pictures.qvprj");
        const auto expectFailure = [&](const QString &file, ProjectError error, const QStringList &mentions) {
            const auto before = folderStamps(folder);
            ProjectResult result;
            QVERIFY(!BookProject::open(file, &result));
            QCOMPARE(int(result.error), int(error));
            for (const QString &m : mentions)
                QVERIFY2(result.message.contains(m), qPrintable(result.message));
            QCOMPARE(folderStamps(folder), before);
        };

        expectFailure(folder + "/Nothing.qvprj", ProjectError::FileNotFound, {"Nothing.qvprj"});
        QVERIFY(writeFile(folder + "/Page.qvprj", "<html><body>hello</body></html>"));
        expectFailure(folder + "/Page.qvprj", ProjectError::NotAProject, {"Page.qvprj"});
        QVERIFY(writeFile(folder + "/Binary.qvprj", QString::fromLatin1("\x89PNG\r\n\x1a\n\x01\x02", 10).toUtf8()));
        expectFailure(folder + "/Binary.qvprj", ProjectError::NotAProject, {"Binary.qvprj"});

        QVERIFY(writeFile(folder + "/Pictures.qvprj", good.left(good.size() / 2).toUtf8()));
        expectFailure(folder + "/Pictures.qvprj", ProjectError::Damaged, {"Pictures.qvprj", "line"});
        QString newer = good;
        newer.replace("version=\"1\"", "version=\"7\"");
        QVERIFY(writeFile(folder + "/Pictures.qvprj", newer.toUtf8()));
        expectFailure(folder + "/Pictures.qvprj", ProjectError::NewerVersion, {"newer"});
        QString badOutline = good;
        badOutline.replace("<Outline/>", "<Outline><Item caption=\"x\" page=\"1\"></Outline>");
        QVERIFY(badOutline != good);
        QVERIFY(writeFile(folder + "/Pictures.qvprj", badOutline.toUtf8()));
        expectFailure(folder + "/Pictures.qvprj", ProjectError::Damaged, {"line"});
        // Bookmarks 16,000 levels deep: refused before they are read, never a crash.
        QString deepOutline = good;
        deepOutline.replace("<Outline/>", "<Outline>" + QString("<Item caption=\"x\" page=\"1\">").repeated(16000)
                                              + QString("</Item>").repeated(16000) + "</Outline>");
        QVERIFY(writeFile(folder + "/Pictures.qvprj", deepOutline.toUtf8()));
        expectFailure(folder + "/Pictures.qvprj", ProjectError::Damaged, {"nested deeper"});
        QVERIFY(writeFile(folder + "/Pictures.qvprj", good.toUtf8()));

        QVERIFY(QDir(folder).rename("Pictures.qvprj.data", "Other.data"));
        expectFailure(folder + "/Pictures.qvprj", ProjectError::DataFolderMissing, {"Pictures.qvprj.data"});
        QVERIFY(QDir(folder).rename("Other.data", "Pictures.qvprj.data"));

        // A lost thumbnail is made again from the page; a lost page picture whose
        // source picture is gone too cannot be.
        QVERIFY(QFile::remove(folder + "/Pictures.qvprj.data/pages/thumb/1.jpg"));
        ProjectResult result;
        QVERIFY(BookProject::open(folder + "/Pictures.qvprj", &result));
        QCOMPARE(result.warnings.size(), 1);
        QVERIFY(result.warnings[0].contains("thumb/1.jpg (page 1)"));
        QVERIFY(QFile::remove(folder + "/Pictures.qvprj.data/pages/large/2.jpg"));
        QVERIFY(QFile::rename(path("pictures/p2.png"), path("pictures/gone.png")));
        expectFailure(folder + "/Pictures.qvprj", ProjectError::PictureMissing, {"large/2.jpg (page 2)"});
        QVERIFY(QFile::rename(path("pictures/gone.png"), path("pictures/p2.png")));
        QVERIFY(BookProject::open(folder + "/Pictures.qvprj", &result));
        QVERIFY(result.warnings[0].contains("large/2.jpg"));
    }

    // A project someone sent names no file of the reader's to be copied into a book or
    // a saved copy: not as a page picture, not through a link in its data folder, not
    // as a template file.
    void projectsNameNoFileOutsideThemselves()
    {
        const QString folder = path("hostile");
        QVERIFY(AppUtility::copyFromPath(path("img"), folder, true));
        const QString file = folder + "/Pictures.qvprj";
        const QString good = readText(file);
        QVERIFY(writeFile(path("private/id_rsa"), "-----BEGIN OPENSSH PRIVATE KEY-----"));
        QVERIFY(good.contains("file=\"large/1.jpg\""));
        const auto refused = [&](const QString &text) {
            QVERIFY(writeFile(file, text.toUtf8()));
            ProjectResult result;
            QVERIFY(!BookProject::open(file, &result));
            QCOMPARE(int(result.error), int(ProjectError::Damaged));
            QVERIFY2(result.message.contains("id_rsa") && result.message.contains("outside"), qPrintable(result.message));
        };
        QString text = good;
        refused(text.replace("file=\"large/1.jpg\"", "file=\"" + path("private/id_rsa") + "\""));
        text = good;
        refused(text.replace("file=\"large/1.jpg\"", "file=\"../../../private/id_rsa\""));
        text = good;
        refused(text.replace("file=\"thumb/2.jpg\"", "file=\"../../../private/id_rsa\" type=\"movie\""));
        QVERIFY(writeFile(file, good.toUtf8()));
        const QString large = folder + "/Pictures.qvprj.data/pages/large/1.jpg";
        QVERIFY(QFile::rename(large, large + ".kept"));
        QVERIFY(QFile::link(path("private/id_rsa"), large));
        ProjectResult result;
        QVERIFY(!BookProject::open(file, &result));
        QVERIFY2(result.message.contains("large/1.jpg"), qPrintable(result.message));
        QVERIFY(QFile::remove(large));
        QVERIFY(QFile::rename(large + ".kept", large));

        // A file setting counts inside the project only; the value stays as written.
        const QString inside = folder + "/Pictures.qvprj.data/bg.png";
        QVERIFY(QFile::copy(path("pictures/p1.png"), inside));
        for (const auto &[value, used] : {std::pair{path("pictures/p2.png"), false}, std::pair{inside, true}}) {
            text = good;
            text.replace("backgroundImage=", "backgroundImage=" + value);
            QVERIFY(writeFile(file, text.toUtf8()));
            auto book = BookProject::open(file, &result);
            QVERIFY2(book, qPrintable(result.message));
            QCOMPARE(book->flashTmpl()->propertyValue("backgroundImage"), value);
            QCOMPARE(book->flashTmpl()->propertyFilePath("backgroundImage").isEmpty(), !used);
            QCOMPARE(result.warnings.join(' ').contains("backgroundImage"), !used);
        }
    }

    // A lost picture is made again only from a page its source document has: a page
    // number from the file is checked against the document before anything uses it.
    void lostPicturesNeedARealSourcePage()
    {
        const QString folder = path("far");
        QVERIFY(AppUtility::copyFromPath(path("pdf"), folder, true));
        const QString file = folder + "/Report.qvprj";
        QString text = readText(file);
        QVERIFY(QFile::remove(folder + "/Report.qvprj.data/pages/large/2.jpg"));
        ProjectResult result;
        QVERIFY(BookProject::open(file, &result)); // page 2 of the PDF is there to render
        QVERIFY(result.warnings.join(' ').contains("large/2.jpg"));
        QVERIFY(text.contains("file=\"large/2.jpg\" sourcePage=\"1\""));
        text.replace("file=\"large/2.jpg\" sourcePage=\"1\"", "file=\"large/2.jpg\" sourcePage=\"2147483647\"");
        QVERIFY(writeFile(file, text.toUtf8()));
        QVERIFY(!BookProject::open(file, &result));
        QCOMPARE(int(result.error), int(ProjectError::PictureMissing));
        QVERIFY2(result.message.contains("large/2.jpg (page 2)"), qPrintable(result.message));
    }

    void failedSaveLeavesEverythingAsItWas()
    {
        auto book = BookProject::open(m_pictureProject);
        QVERIFY(book);
        const QStringList pictures = allPictures(*book);
        QDir().mkpath(path("blocked/Book.qvprj")); // a folder where the project file should go
        const auto before = folderStamps(path("blocked"));
        ProjectResult result = BookProject::saveAs(*book, path("blocked/Book.qvprj"));
        QCOMPARE(int(result.error), int(ProjectError::WriteFailed));
        QCOMPARE(folderStamps(path("blocked")), before);
        QCOMPARE(book->projectFilePath(), m_pictureProject);
        QCOMPARE(allPictures(*book), pictures);

        // A new book whose first save fails keeps its pictures where they were.
        auto fresh = importedBook(writePictures(path("fresh"), 2));
        QVERIFY(fresh);
        const QString workspace = fresh->pageSource()->workspace();
        auto extra = std::make_shared<FlashPageImage>(); // a page from elsewhere, copied in on save
        extra->setPageFilePath(writePictures(path("extra"), 1).value(0));
        fresh->pageSource()->thumbPages()[1] = extra;
        const auto work = folderStamps(workspace);
        QVERIFY(!BookProject::saveAs(*fresh, path("blocked/Book.qvprj")).ok());
        QCOMPARE(folderStamps(workspace), work);
        QCOMPARE(folderStamps(path("blocked")), before);
        QVERIFY(fresh->isUntitled());
        QCOMPARE(int(BookProject::save(*fresh).error), int(ProjectError::Untitled));
    }

    void readOnlyProjectOpensAndAsksForAnotherPlace()
    {
        const FailingWrites::AsOrdinaryUser user; // a read-only folder is one for root too
        QVERIFY(AppUtility::copyFromPath(path("img"), path("readonly"), true));
        QFile::setPermissions(path("readonly"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        const auto locked = folderStamps(path("readonly"));
        ProjectResult result;
        auto readOnly = BookProject::open(path("readonly/Pictures.qvprj"), &result);
        QVERIFY2(readOnly, qPrintable(result.message));
        readOnly->flashOutline()->appendItem(FlashOutlineItem::create("New", 1));
        result = BookProject::save(*readOnly);
        QCOMPARE(int(result.error), int(ProjectError::ReadOnly));
        QCOMPARE(folderStamps(path("readonly")), locked);
        QDir().mkpath(path("writable"));
        QVERIFY(BookProject::saveAs(*readOnly, path("writable/Pictures.qvprj")).ok());
        QFile::setPermissions(path("readonly"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    // A save that cannot write its file (a full disk) says so and leaves the project as
    // it was on disk; the next save writes it whole.
    void saveOnAFullDiskFailsAndKeepsTheProject()
    {
        QVERIFY(AppUtility::copyFromPath(path("img"), path("full"), true));
        const QString file = path("full/Pictures.qvprj");
        auto book = BookProject::open(file);
        QVERIFY(book);
        const int bookmarks = book->flashOutline()->totalCount();
        const auto before = folderStamps(path("full"));
        book->flashOutline()->appendItem(FlashOutlineItem::create(QString(4000, QLatin1Char('x')), 1));
        ProjectResult result;
        {
            const FailingWrites::DiskFull full(1024);
            result = BookProject::save(*book);
        }
        QCOMPARE(int(result.error), int(ProjectError::WriteFailed));
        QCOMPARE(folderStamps(path("full")), before);
        QCOMPARE(BookProject::open(file)->flashOutline()->totalCount(), bookmarks);
        QVERIFY(BookProject::save(*book).ok());
        QCOMPARE(BookProject::open(file)->flashOutline()->totalCount(), bookmarks + 1);
    }

    void replacingAProjectReplacesItsData()
    {
        QDir().mkpath(path("replace"));
        const QString target = path("replace/Book.qvprj");
        auto first = importedBook(writePictures(path("first"), 2));
        QVERIFY(first && BookProject::saveAs(*first, target).ok());
        QVERIFY(QFileInfo(path("replace/Book.qvprj.data")).isDir());
        QDir().mkpath(path("replace/Keep.data")); // somebody else's folder stays

        auto second = BookProject::open(m_pictureProject);
        QVERIFY(second && BookProject::saveAs(*second, target).ok());
        QVERIFY(!QFileInfo::exists(path("replace/Book.qvprj.data")));
        QVERIFY(QFileInfo(path("replace/Keep.data")).isDir());
        auto reopened = BookProject::open(target);
        QVERIFY(reopened);
        QCOMPARE(reopened->pageSource()->pageCount(), 3);
        QCOMPARE(reopened->dataFolder(), path("replace/Book.qvprj.data-2"));

        // A project file copied from another still names the other's folder: replacing
        // the copy leaves that folder, and the project it belongs to, whole.
        QVERIFY(QFile::copy(target, path("replace/Copy.qvprj")));
        const auto books = folderStamps(path("replace/Book.qvprj.data-2"));
        auto third = importedBook(writePictures(path("third"), 1));
        QVERIFY(third && BookProject::saveAs(*third, path("replace/Copy.qvprj")).ok());
        QCOMPARE(folderStamps(path("replace/Book.qvprj.data-2")), books);
        reopened = BookProject::open(target);
        QVERIFY(reopened);
        QCOMPARE(reopened->pageSource()->pageCount(), 3);
        QCOMPARE(BookProject::open(path("replace/Copy.qvprj"))->pageSource()->pageCount(), 1);
        // Nor is a project's own folder removed while another project file beside it names it.
        QVERIFY(QFile::copy(target, path("replace/Twin.qvprj")));
        auto fourth = importedBook(writePictures(path("fourth"), 2));
        QVERIFY(fourth && BookProject::saveAs(*fourth, target).ok());
        QCOMPARE(folderStamps(path("replace/Book.qvprj.data-2")), books);
        QCOMPARE(BookProject::open(path("replace/Twin.qvprj"))->pageSource()->pageCount(), 3);
    }

    void folderPartsAndThemesTravelWithTheProject()
    {
        auto book = BookProject::open(m_pictureProject);
        QVERIFY(book);
        ImportParament parament;
        parament.sourceFiles = {path("source/report.pdf")};
        parament.strPassword = "pw";
        QVERIFY(DownloadWorkspaceInfo::fromImport(parament).writeToFolder(path("download-work")));
        book->parts().setDownloadWorkspace(path("download-work"));
        QVERIFY(QDir().mkpath(path("theme-work/bg")));
        QVERIFY(writeFile(path("theme-work/bg/wood.jpg"), "wood"));
        book->flashTmpl()->setExternResourcePath(path("theme-work"));
        QVERIFY(book->flashTmpl()->setPropertyValue("backgroundImage", "STYLE_EXTERN:bg/wood.jpg"));
        // Resources kept in the project's own folder stay there.
        book->mobileTemplate()->setExternResourcePath(book->dataFolder());

        QDir().mkpath(path("travel"));
        QVERIFY(BookProject::saveAs(*book, path("travel/Book.qvprj")).ok());
        const QString data = path("travel/Book.qvprj.data");
        QCOMPARE(book->flashTmpl()->externResourcePath(), data + "/theme");
        QCOMPARE(book->mobileTemplate()->externResourcePath(), data);

        auto reopened = BookProject::open(path("travel/Book.qvprj"));
        QVERIFY(reopened);
        QCOMPARE(readText(reopened->flashTmpl()->propertyFilePath("backgroundImage")), QString("wood"));
        QCOMPARE(reopened->mobileTemplate()->externResourcePath(), data);
        const QString download = reopened->parts().downloadWorkspace();
        QCOMPARE(download, data + "/parts/Download");
        QCOMPARE(DownloadWorkspaceInfo::readFromFolder(download).value_or(DownloadWorkspaceInfo()).pwd, QString("pw"));
        QCOMPARE(QFile::permissions(download + "/.info") & QFileDevice::ReadOther, QFileDevice::Permissions());
    }

    void downloadsSplitNoPdfButTheBooksOwn()
    {
        DownloadWorkspaceInfo info;
        info.pdf = path("elsewhere/private.pdf");
        info.pwd = "pw";
        QVERIFY(info.writeToFolder(path("split")));
        // ".info" of a project from elsewhere may name any PDF: only the book's own counts.
        const auto other = DownloadWorkspaceInfo::readForBook(path("split"), path("Book.pdf"));
        QVERIFY(other && other->pdf.isEmpty() && other->pwd.isEmpty());
        QCOMPARE(DownloadWorkspaceInfo::readForBook(path("split"), path("elsewhere/../elsewhere/private.pdf")), info);
    }

    void openCheckCanRefuseABook()
    {
        BookProject::setOpenCheck([&](BookDocument &document) {
            return document.pageSource()->pageCount() != 3 ? BookProject::OpenCheckResult::Granted
                                                           : BookProject::OpenCheckResult::Refused;
        });
        ProjectResult result;
        auto book = BookProject::open(m_pictureProject, &result);
        BookProject::setOpenCheck({});
        QVERIFY(!book);
        QCOMPARE(int(result.error), int(ProjectError::AccessRefused));
    }

    void missingTemplateFallsBackToTheDefault()
    {
        QDir().mkpath(path("tmpl"));
        QVERIFY(AppUtility::copyFromPath(path("img"), path("tmpl"), true));
        QString text = readText(path("tmpl/Pictures.qvprj"));
        text.replace("name=\"" + FlashTemplate::defaultTemplateName() + "\"", "name=\"Gone\"");
        QVERIFY(writeFile(path("tmpl/Pictures.qvprj"), text.toUtf8()));
        ProjectResult result;
        auto book = BookProject::open(path("tmpl/Pictures.qvprj"), &result);
        QVERIFY(book);
        QCOMPARE(book->flashTmpl()->tmplName(), FlashTemplate::defaultTemplateName());
        QCOMPARE(result.warnings.size(), 1);
        QVERIFY(result.warnings[0].contains("Gone"));
    }
};

QV_TEST(BookProjectTest)
#include "tst_bookproject.moc"
