#include "FailingWrites.h"
#include "OutputFixtures.h"
#include "TestFiles.h"
#include "TestPictures.h"
#include "TestSupport.h"
#include "foundation/AppLog.h"
#include "foundation/AppResources.h"
#include "foundation/AppUtility.h"
#include "foundation/PropertyList.h"
#include "foundation/ZipExtractor.h"
#include "furnishings/BookMarkTabs.h"
#include "furnishings/FlashOutline.h"
#include "furnishings/OtherIconItem.h"
#include "output/ConvertBookInfo.h"
#include "output/web/FlashBookOutput.h"
#include "output/web/ViewerConfig.h"
#include "output/web/HTMLConfigInfo.h"
#include "output/OutputCopies.h"
#include "output/OutputOperation.h"
#include "output/packages/SealedPackage.h"
#include "output/security/BookSecurity.h"
#include "pages/FlashPageSource.h"
#include "pages/PDFSearch.h"
#include "platform/NotificationCenter.h"
#include "templates/FlashTemplate.h"

#include <QDir>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QSet>
#include <QTemporaryDir>
#include <QImageReader>
#include <QtTest>

#include <cmath>
#include <sys/stat.h>
#include <unistd.h>

using namespace OutputFixtures;
using namespace TestFiles;

namespace {

const QString kHostileTitle = QStringLiteral("</title><script>window.hacked=1</script> & \"Friends\"");

} // namespace

// Publishing a book imported from a real PDF as a web folder, a ZIP archive and a
// sealed package, through the output job as the publish dialog runs it.
class PublishWebTest : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    Book m_book;
    std::unique_ptr<FlashTemplate> m_tmpl;
    BookMarkTabs m_tabs;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    std::shared_ptr<OutputOperation> makeJob(const QString &folder, int kind, const QString &name = QStringLiteral("atlas"))
    {
        ConvertParament p;
        p.setIOutputType(kind);
        p.setStrOutputFolder(folder);
        p.setStrOutputName(name);
        p.setStrTitle(kHostileTitle);
        p.setStrKeywords(QStringLiteral("fruit <b>"));
        p.setStrDecription(QStringLiteral("A book about 'fruit'"));
        p.setStrScripts(QStringLiteral("<script>window.extra = 1;</script>"));
        auto job = std::make_shared<OutputOperation>();
        job->setFlashPageSource(m_book.pages.get());
        job->setFlashTmpl(m_tmpl.get());
        job->setFlashOutline(m_book.outline.get());
        job->setPdfSearch(m_book.search.get());
        job->setMobileSearch(m_book.mobileSearch.get());
        job->setBookmarkTabs(&m_tabs);
        job->setConvertPara(p);
        return job;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_book = importBook(path("source"), 6);
        QVERIFY(m_book.pages);
        QCOMPARE(m_book.pages->pageCount(), 6);
        m_tmpl = desktopTemplate();
        QVERIFY(m_tmpl);
        m_tabs.TabItems() << BookMarkTabItem::tabItemWithCaption("Intro", QColor(255, 136, 0), 1)
                          << BookMarkTabItem::tabItemWithCaption("Say \"plum\"\nnow", QColor(0, 128, 0), 3);
        m_tabs.setTopOrSide("Side");
    }

    // A batch row's choices for the phone version go into the phone template of its
    // book only: the template handed in stays as it is, the desktop book is not touched,
    // and values the phone template does not take are left out.
    void theRecordsPhoneChoicesReachThePhoneVersionOnly()
    {
        auto metro = std::make_shared<FlashTemplate>();
        QVERIFY(metro->loadTemplateXmlFile(FlashTemplate::bundledTemplateFile("Metro")));
        QVERIFY(metro->setPropertyValue("iconColor", "0x010203"));
        const QString before = metro->settingsText();
        const auto write = [&](const QString &name, const QString &color, const QString &flip,
                               const QString &pairs) -> QJsonObject {
            auto job = makeJob(path("phone-" + name), 0, name);
            ConvertParament p = job->convertPara();
            p.setStrMobileColor(color);
            p.setStrMobileFlipStyle(flip);
            p.setStrMobileDoubleSlide(pairs);
            job->setConvertPara(p);
            job->setMobileTemplate(metro.get());
            runJob(job);
            return job->status() == OutputOperation::StatusWritten
                ? configObject(path("phone-" + name + "/mobile/files/config.js"))
                : QJsonObject();
        };
        QJsonObject phone = write("paired", "0x2e7d32", "Slide", "Yes");
        QCOMPARE(phone.value("backgroundColor").toString(), QString("#2E7D32"));
        QCOMPARE(phone.value("flipStyle").toString(), QString("Slide"));
        QCOMPARE(phone.value("doublePageSlide").toBool(), true);
        QCOMPARE(phone.value("iconColor").toString(), QString("#010203"));
        QCOMPARE(metro->settingsText(), before);
        const QJsonObject desktop = configObject(path("phone-paired/files/config.js"));
        QVERIFY(!desktop.contains("flipStyle"));
        QVERIFY(desktop.value("backgroundColor").toString() != "#2E7D32");

        phone = write("hostile", "green\"};alert(1)", "Curl", "perhaps");
        QCOMPARE(phone.value("backgroundColor").toString(), QString("#1E1E1E"));
        QCOMPARE(phone.value("flipStyle").toString(), QString("Slide"));
        QCOMPARE(phone.value("doublePageSlide").toBool(), false);
        phone = write("flipping", QString(), "Flip", QString());
        QCOMPARE(phone.value("flipStyle").toString(), QString("Flip"));
    }

    void webFolderHoldsTheWholeBook()
    {
        const QString folder = path("web");
        auto job = makeJob(folder, 0);
        runJob(job);
        QCOMPARE(job->status(), OutputOperation::StatusWritten);
        QCOMPARE(job->projectFilePath(), QDir::cleanPath(folder));

        for (const char *file : {"atlas.html", "files/config.js", "files/outline.js", "files/search.js",
                                 "files/annotations.js", "files/book.xml", "files/lib/qv-ui.js",
                                 "files/lib/page-flip.browser.js", "files/viewer/aurora.js", "mobile/index.html",
                                 "mobile/files/config.js", "mobile/files/viewer/metro.js"})
            QVERIFY2(QFileInfo::exists(folder + "/" + file), file);
        QVERIFY(!QFileInfo::exists(folder + "/files/viewer/index.html"));
        // The phone version reads the desktop book's data files and viewer library:
        // no two files of the book hold the same bytes.
        QCOMPARE(configObject(folder + "/mobile/files/config.js").value("dataFolder").toString(), QString("../files/"));
        QHash<QByteArray, QString> seen;
        QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString file = files.next();
            const QByteArray digest = QCryptographicHash::hash(readFile(file), QCryptographicHash::Sha256);
            QVERIFY2(!seen.contains(digest), qPrintable(file + " = " + seen.value(digest)));
            seen.insert(digest, file);
        }
        // Nothing of the job's own is left behind.
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{"atlas.html", "files", "mobile"}));

        // Pictures that exist are copied byte for byte, never re-encoded; what the zoom
        // and the phone version show is the desktop page picture when that is the same
        // picture, so no picture is in the book twice.
        const QJsonArray records = configObject(folder + "/files/config.js").value("pages").toArray();
        const QJsonArray phoneRecords = configObject(folder + "/mobile/files/config.js").value("pages").toArray();
        for (int n = 1; n <= 6; ++n) {
            const QJsonObject record = records.at(n - 1).toObject();
            QCOMPARE(readFile(folder + "/" + record.value("normal").toString()),
                     readFile(m_book.pages->normalPages().at(n - 1)->pageFilePath()));
            const QString zoom = record.value("large").toString();
            QCOMPARE(readFile(folder + "/" + (zoom.isEmpty() ? record.value("normal").toString() : zoom)),
                     readFile(m_book.pages->pages().at(n - 1)->pageFilePath()));
            QCOMPARE(readFile(folder + "/mobile/" + phoneRecords.at(n - 1).toObject().value("normal").toString()),
                     readFile(m_book.pages->phonePages().at(n - 1)->pageFilePath()));
        }
        // Pictures of page size come in progressive scans, which show a whole page early
        // while it arrives (these pages' zoom pictures are their page pictures, left out
        // of files/large/); thumbnails are small enough to come at once.
        QSet<QByteArray> pictures;
        for (QDirIterator it(folder, {"*.jpg"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            const QByteArray bytes = readFile(it.next());
            QVERIFY2(!pictures.contains(bytes), qPrintable(it.filePath()));
            pictures.insert(bytes);
            const QString kind = QDir(folder).relativeFilePath(it.filePath()).section('/', -2, -2);
            if (QStringList{"page", "large", "small", "thumb"}.contains(kind))
                QVERIFY2(TestPictures::jpegFrameMarker(bytes) == (kind == "thumb" ? 0xC0 : 0xC2), qPrintable(it.filePath()));
        }

        const QJsonObject config = configObject(folder + "/files/config.js");
        QCOMPARE(config.value("title").toString(), kHostileTitle);
        QCOMPARE(records.size(), 6);
        // The template leaves the page size to the book: the pages' own ratio (A5 here,
        // not the 3:4 of the default box), so no bands show around them.
        const QSize normal = QImageReader(folder + "/files/page/1.jpg").size();
        QCOMPARE(config.value("pageWidth").toDouble(), 1080.0);
        QCOMPARE(config.value("pageHeight").toDouble(), std::round(1080.0 * normal.height() / normal.width()));
        QVERIFY(config.value("pageHeight").toDouble() > 1500); // 1080 / 0.707
        QVERIFY(readText(folder + "/files/book.xml").contains(
            QString("pageHeight=\"%1\"").arg(config.value("pageHeight").toDouble())));
        // The phone version shows the same share logos: the book holds each once, and
        // both versions name that file.
        const QJsonArray buttons = config.value("shareButtons").toArray();
        const QJsonArray phoneButtons = configObject(folder + "/mobile/files/config.js").value("shareButtons").toArray();
        QVERIFY(!buttons.isEmpty());
        QCOMPARE(phoneButtons.size(), buttons.size());
        QSet<QString> logos;
        for (qsizetype i = 0; i < buttons.size(); ++i) {
            const QString logo = buttons.at(i).toObject().value("logo").toString();
            QVERIFY2(QFileInfo(folder + "/" + logo).isFile(), qPrintable(logo));
            QCOMPARE(phoneButtons.at(i).toObject().value("logo").toString(), "../" + logo);
            logos.insert(logo);
        }
        QCOMPARE(QDir(folder + "/files/extfiles/shares").entryList(QDir::Files).size(), logos.size());
        QVERIFY(!QFileInfo::exists(folder + "/mobile/files/extfiles"));

        const QString phoneThumb = phoneRecords.at(0).toObject().value("thumb").toString();
        QVERIFY(QFileInfo::exists(folder + "/mobile/" + phoneThumb));
        // The tabs, their caption holding quotes and a line break, follow the book's settings.
        QVERIFY(readText(folder + "/mobile/files/config.js").endsWith(m_tabs.bookmarkTabsJS() + "\n"));

        // Texts stay text in the home page; the extra script goes in as written.
        const QString home = readText(folder + "/atlas.html");
        QVERIFY(!home.contains("<script>window.hacked"));
        QVERIFY(home.contains("<title>&lt;/title&gt;&lt;script&gt;window.hacked=1&lt;/script&gt; &amp; &quot;Friends&quot;</title>"));
        QVERIFY(home.contains("content=\"fruit &lt;b&gt;\""));
        QVERIFY(home.contains("content=\"A book about &#39;fruit&#39;\""));
        QVERIFY(home.contains("<script>window.extra = 1;</script>"));
    }

    void kindsAndLoadTypes()
    {
        // Kind 4 is the web folder too; load type 2 has no phone version.
        auto html5 = makeJob(path("kind4"), 4);
        ConvertParament p = html5->convertPara();
        p.setLoadType(2);
        html5->setConvertPara(p);
        runJob(html5);
        QCOMPARE(html5->status(), OutputOperation::StatusWritten);
        QVERIFY(QFileInfo::exists(path("kind4/atlas.html")));
        QVERIFY(!QFileInfo::exists(path("kind4/mobile")));
        QVERIFY(readText(path("kind4/atlas.html")).contains("content=\"2\""));

        // Kind 2: the archive holds the book at its top.
        auto zip = makeJob(path("kind2"), 2);
        runJob(zip);
        QCOMPARE(zip->status(), OutputOperation::StatusWritten);
        QCOMPARE(zip->projectFilePath(), path("kind2/atlas.zip"));
        const QStringList entries = ZipExtractor::entryNames(path("kind2/atlas.zip"));
        QVERIFY(entries.contains("atlas.html"));
        QVERIFY(entries.contains("files/config.js"));
        QVERIFY(entries.contains("files/page/6.jpg"));
        QVERIFY(entries.contains("mobile/files/config.js"));
        QCOMPARE(QDir(path("kind2")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"atlas.zip"});

        // Kind 0 with ZIP: the book inside is named "index".
        auto packed = makeJob(path("kind0zip"), 0, "index");
        p = packed->convertPara();
        p.setCompressToZip(true);
        packed->setConvertPara(p);
        runJob(packed);
        QCOMPARE(packed->status(), OutputOperation::StatusWritten);
        QCOMPARE(packed->projectFilePath(), path("kind0zip/index.zip"));
        QVERIFY(ZipExtractor::entryNames(packed->projectFilePath()).contains("index.html"));
    }

    void sealedPackageOpensWithItsPasswordOnly()
    {
        auto job = makeJob(path("sealed"), 5);
        job->setFmappPassword("correct horse");
        runJob(job);
        QCOMPARE(job->status(), OutputOperation::StatusWritten);
        const QString package = path("sealed/atlas.fmapp");
        QCOMPARE(job->projectFilePath(), package);
        QVERIFY(!readFile(package).contains("bookConfig")); // nothing readable inside

        QString error;
        QVERIFY(!openSealedPackage(package, "Correct horse", path("opened-wrong"), &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!QFileInfo::exists(path("opened-wrong/atlas.html")));
        QVERIFY2(openSealedPackage(package, "correct horse", path("opened"), &error), qPrintable(error));
        QCOMPARE(configObject(path("opened/files/config.js")).value("pages").toArray().size(), 6);

        // One changed byte anywhere (header or body) and it does not open at all.
        QByteArray bytes = readFile(package);
        for (qsizetype at : {qsizetype(13), bytes.size() / 2}) {
            QByteArray changed = bytes;
            changed[at] = char(changed[at] ^ 0x01);
            QVERIFY(writeFile(path("tampered.fmapp"), changed));
            QVERIFY(!openSealedPackage(path("tampered.fmapp"), "correct horse", path("opened-tampered")));
            QVERIFY(!QFileInfo::exists(path("opened-tampered/atlas.html")));
        }

        // Without a password there is no package.
        auto unsealed = makeJob(path("unsealed"), 5);
        runJob(unsealed);
        QCOMPARE(unsealed->status(), OutputOperation::StatusFailed);
        QVERIFY(!QFileInfo::exists(path("unsealed")));
    }

    void progressComesInOrderWithTheTaskId()
    {
        QObject observer;
        QList<QVariantMap> seen;
        NotificationCenter::defaultCenter()->addObserver(&observer, ConvertBookNotification, nullptr,
                                                         [&](const Notification &n) { seen << n.userInfo; });
        auto job = makeJob(path("progress"), 0);
        job->setTaskID("task-7");
        job->setIsProcess(true);
        ConvertParament p = job->convertPara();
        p.setCompressToZip(true);
        job->setConvertPara(p);
        runJob(job);
        QCOMPARE(job->status(), OutputOperation::StatusWritten);
        QCoreApplication::processEvents();
        QVERIFY(!seen.isEmpty());
        int lastType = 0;
        for (const QVariantMap &info : std::as_const(seen)) {
            QCOMPARE(info.value("id").toString(), QString("task-7"));
            QVERIFY(info.value("count").toInt() > 0);
            QVERIFY(info.value("index").toInt() >= 0 && info.value("index").toInt() <= info.value("count").toInt());
            const int type = info.value("type").toInt();
            QVERIFY2(type >= lastType, qPrintable(QString("type %1 after %2").arg(type).arg(lastType)));
            lastType = type;
        }
        QCOMPARE(seen.first().value("type").toInt(), int(ConvertStep::Ready));
        QCOMPARE(lastType, int(ConvertStep::Complete));

        // Without isProcess nothing is posted.
        seen.clear();
        auto quiet = makeJob(path("quiet"), 0);
        runJob(quiet);
        QCoreApplication::processEvents();
        QVERIFY(seen.isEmpty());
    }

    void cancelledJobLeavesTheFolderAsItWas_data()
    {
        QTest::addColumn<int>("stopAt");
        for (int type : {0, 1, 3, 4, 8, 10, 11, 14})
            QTest::addRow("at type %d", type) << type;
    }

    void cancelledJobLeavesTheFolderAsItWas()
    {
        QFETCH(int, stopAt);
        const QString folder = path(QString("cancel-%1").arg(stopAt));
        runJob(makeJob(folder, 0));
        QVERIFY(writeFile(folder + "/notes.txt", "mine"));
        const auto before = folderContents(folder);

        // Run on this thread, so the progress reaches the observer while the job is at
        // that very step.
        auto job = makeJob(folder, 0, "atlas");
        job->setIsProcess(true);
        job->setTaskID("cancel");
        int finished = 0;
        connect(job.get(), &Operation::finished, this, [&] { ++finished; }, Qt::DirectConnection);
        QObject observer;
        cancelAtStep(&observer, job, stopAt);
        job->start();
        QCOMPARE(job->status(), OutputOperation::StatusCancelled);
        QVERIFY(!job->raiseException());
        QCOMPARE(finished, 1);
        QCOMPARE(folderContents(folder), before);
    }

    void failedJobLeavesTheFolderAsItWas()
    {
        // An older book, then a run whose page picture is gone and cannot be made again.
        const QString folder = path("failing");
        runJob(makeJob(folder, 0));
        const auto before = folderContents(folder);
        auto broken = OutputCopies::copyPageSource(*m_book.pages);
        auto lost = std::make_shared<FlashPageImage>();
        lost->setPageFilePath(path("nowhere/lost.jpg"));
        broken->pages()[2] = lost;
        broken->normalPages()[2] = lost;
        auto job = makeJob(folder, 0);
        job->setFlashPageSource(broken.get());
        runJob(job);
        QCOMPARE(job->status(), OutputOperation::StatusFailed);
        QVERIFY(job->raiseException());
        QVERIFY(job->raiseException()->reason().contains("lost.jpg"));
        QCOMPARE(folderContents(folder), before);

        // A file where the output folder should be: refused, the file untouched.
        QVERIFY(writeFile(path("blocker"), "keep me"));
        auto blocked = makeJob(path("blocker"), 0);
        runJob(blocked);
        QCOMPARE(blocked->status(), OutputOperation::StatusFailed);
        QCOMPARE(readFile(path("blocker")), QByteArray("keep me"));

        // A folder the job may not write into, and a disk that fills up while the book is
        // written: the older book stays as it was.
        const QString locked = path("locked");
        runJob(makeJob(locked, 0));
        const auto lockedBefore = folderContents(locked);
        {
            const FailingWrites::AsOrdinaryUser user;
            QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            auto denied = makeJob(locked, 0);
            runJob(denied);
            QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            QCOMPARE(denied->status(), OutputOperation::StatusFailed);
        }
        QCOMPARE(folderContents(locked), lockedBefore);
        // The disk fills up past the files the job writes itself, at the first picture
        // or viewer file it copies.
        qint64 written = 0, copied = 0;
        for (QDirIterator it(locked, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            const QFileInfo file = it.nextFileInfo();
            const bool isCopy = file.suffix() == "jpg" || file.path().endsWith("/lib") || file.path().endsWith("/viewer");
            (isCopy ? copied : written) = qMax(isCopy ? copied : written, file.size());
        }
        QVERIFY(copied > written);
        {
            const FailingWrites::DiskFull full(written + 1);
            auto filled = makeJob(locked, 0);
            runJob(filled);
            QCOMPARE(filled->status(), OutputOperation::StatusFailed);
            QVERIFY(filled->raiseException());
        }
        QCOMPARE(folderContents(locked), lockedBefore);
        auto nowhere = makeJob(FailingWrites::unmakeableFolder(), 0);
        runJob(nowhere);
        QCOMPARE(nowhere->status(), OutputOperation::StatusFailed);

        // A folder that did not exist is not left behind by a failed run.
        auto fresh = makeJob(path("fresh/deeper"), 0);
        fresh->setFlashPageSource(broken.get());
        runJob(fresh);
        QCOMPARE(fresh->status(), OutputOperation::StatusFailed);
        QVERIFY(!QFileInfo::exists(path("fresh")));
    }

    // Whatever a page or a setting names, only pictures the viewer shows go into a
    // book: not a key file under a picture's name, not a drawing that runs script.
    void onlyPicturesGoIntoTheBook()
    {
        const QString folder = path("pictures-only");
        const QByteArray key = "-----BEGIN OPENSSH PRIVATE KEY----- b3BlbnNzaC1rZXktdjEAAAAA";
        QVERIFY(writeFile(path("home/.ssh/2.jpg"), key));
        const auto published = [&](const std::shared_ptr<FlashPageSource> &pages) {
            auto job = makeJob(folder, 0);
            job->setFlashPageSource(pages.get());
            runJob(job);
            return job;
        };
        for (const bool movie : {false, true}) {
            auto pages = OutputCopies::copyPageSource(*m_book.pages);
            auto page = movie ? std::make_shared<FlashPage>() : std::make_shared<FlashPageImage>();
            page->setPageFilePath(path("home/.ssh/2.jpg"));
            (movie ? pages->normalPages() : pages->pages())[1] = page;
            auto job = published(pages);
            QCOMPARE(job->status(), OutputOperation::StatusFailed);
            QVERIFY2(job->raiseException()->reason().contains("page 2") && job->raiseException()->reason().contains("2.jpg"),
                     qPrintable(job->raiseException()->reason()));
            QVERIFY(!QFileInfo::exists(folder));
        }

        auto tmpl = OutputCopies::copyTemplate(*m_tmpl);
        const QString drawing = "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                                "width=\"10\" height=\"10\">%1</svg>";
        QVERIFY(writeFile(path("art/plain.svg"), drawing.arg("<rect width=\"10\" height=\"10\" fill=\"red\"/>").toUtf8()));
        const QStringList hostile{"<script>alert(1)</script>",
                                  "<rect onload=\"alert(1)\"/>",
                                  "<a xlink:href=\"javascript:alert(1)\"><rect/></a>",
                                  "<a href=\" java&#x09;script:alert(1)\"><rect/></a>",
                                  "<foreignObject><body xmlns=\"http://www.w3.org/1999/xhtml\"><iframe src=\"x\"/></body></foreignObject>",
                                  "<set attributeName=\"href\" to=\"javascript:alert(1)\"/>",
                                  "<image href=\"https://tracker.example/p.png\"/>"};
        for (const QString &inside : hostile) {
            QVERIFY(writeFile(path("art/hostile.svg"), drawing.arg(inside).toUtf8()));
            QVERIFY(tmpl->setPropertyValue("backgroundImage", path("art/hostile.svg")));
            FlashBookOutput output(OutputCopies::copyPageSource(*m_book.pages), tmpl, folder, "atlas");
            output.convertBook();
            QVERIFY2(configObject(folder + "/files/config.js").value("backgroundImage").toString().isEmpty(), qPrintable(inside));
            QVERIFY(!QFileInfo::exists(folder + "/files/extfiles/background"));
        }
        QVERIFY(tmpl->setPropertyValue("backgroundImage", path("art/plain.svg")));
        FlashBookOutput output(OutputCopies::copyPageSource(*m_book.pages), tmpl, folder, "atlas");
        output.convertBook();
        const QString background = configObject(folder + "/files/config.js").value("backgroundImage").toString();
        QCOMPARE(readFile(folder + "/" + background), readFile(path("art/plain.svg")));
    }

    void finishedFiresOnceAlsoWhenCancelledBeforeItBegan()
    {
        auto job = makeJob(path("never"), 0);
        int finished = 0;
        connect(job.get(), &Operation::finished, this, [&] { ++finished; }, Qt::DirectConnection);
        job->cancel();
        runJob(job);
        QCOMPARE(finished, 1);
        QCOMPARE(job->status(), OutputOperation::StatusCancelled);
        QVERIFY(!QFileInfo::exists(path("never")));
    }

    void pageRecordsOfALargeBookAreWrittenAsPatterns()
    {
        // 42 pages made of the six: the records follow the engine's names but for page
        // 1 (its small picture); the compact form stands for exactly the list.
        const QString folder = path("large-book");
        auto longer = OutputCopies::copyPageSource(*m_book.pages);
        for (auto kind : FlashPageSource::kPictureKinds)
            for (int n = 6; n < 42; ++n)
                longer->pageList(kind).append(longer->pageList(kind).at(n % 6));
        auto job = makeJob(folder, 0);
        job->setFlashPageSource(longer.get());
        runJob(job);
        QCOMPARE(job->status(), OutputOperation::StatusWritten);
        const QJsonValue compact = configObject(folder + "/files/config.js").value("pages");
        QVERIFY(compact.isObject());
        QVERIFY(compact.toObject().value("except").toObject().keys() == QStringList{"1"});
        const QJsonArray records = ViewerConfig::pageRecords(compact);
        QCOMPARE(records.size(), 42);
        QCOMPARE(records.at(0).toObject().value("small").toString(), QString("files/small/1.jpg"));
        for (int n = 1; n <= 42; ++n)
            for (const QString field : {"normal", "large", "thumb"}) {
                const QString file = records.at(n - 1).toObject().value(field).toString();
                if (field == "large" && file.isEmpty())
                    continue; // a zoom picture that is the page picture is left out
                QVERIFY2(file.endsWith(QString("/%1.jpg").arg(n)) && QFileInfo::exists(folder + "/" + file), qPrintable(QString("%1 %2: %3").arg(n).arg(field, file)));
            }
        const QJsonArray phone = ViewerConfig::pageRecords(configObject(folder + "/mobile/files/config.js").value("pages"));
        QCOMPARE(phone.size(), 42);
        QVERIFY(QFileInfo::exists(folder + "/mobile/" + phone.at(41).toObject().value("normal").toString()));
    }

    void rebuildReplacesTheOldBookWhole()
    {
        const QString folder = path("rebuild");
        runJob(makeJob(folder, 0));
        QVERIFY(QFileInfo::exists(folder + "/files/page/6.jpg"));

        auto shorter = OutputCopies::copyPageSource(*m_book.pages);
        for (auto kind : FlashPageSource::kPictureKinds)
            shorter->pageList(kind).resize(3);
        auto job = makeJob(folder, 0);
        job->setFlashPageSource(shorter.get());
        runJob(job);
        QCOMPARE(job->status(), OutputOperation::StatusWritten);
        QCOMPARE(QDir(folder + "/files/page").entryList(QDir::Files).size(), 3);
        QVERIFY(!QFileInfo::exists(folder + "/mobile/files/page/4.jpg"));
        QCOMPARE(configObject(folder + "/files/config.js").value("pages").toArray().size(), 3);
    }

    void updateWritesOnlyWhatChanged()
    {
        // The live preview writes its book over the one it wrote before.
        const QString folder = path("update");
        auto tmpl = OutputCopies::copyTemplate(*m_tmpl);
        HTMLConfigInfo html;
        html.setHasMobileVersion(true);
        std::shared_ptr<const FlashBookOutput::PagePlan> plan;
        FlashBookOutput::Configuration written; // what the live preview gives the book on show
        bool reused = false;
        auto write = [&](std::shared_ptr<FlashPageSource> pages, bool settingsOnly = false) {
            FlashBookOutput output(std::move(pages), tmpl, folder, "index");
            output.setHTMLConfig(html);
            output.setPdfSearch(m_book.search);
            output.setPreviousPlan(settingsOnly ? plan : nullptr);
            output.updateBook();
            plan = output.pagePlan();
            written = output.configuration();
            reused = output.reusedPages();
        };
        // Every file by its identity on disk and time of change.
        auto versions = [&] {
            QMap<QString, QPair<quint64, qint64>> files;
            for (QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
                struct stat st {};
                const QString file = it.next();
                ::stat(QFile::encodeName(file).constData(), &st);
                files.insert(QDir(folder).relativeFilePath(file),
                             {quint64(st.st_ino), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec});
            }
            return files;
        };
        QVERIFY(writeFile(folder + "/notes.txt", "the user's own file"));
        write(OutputCopies::copyPageSource(*m_book.pages));
        QVERIFY(QFileInfo::exists(folder + "/index.html"));
        QCOMPARE(configObject(folder + "/files/config.js").value("pages").toArray().size(), 6);
        const auto first = versions();

        // Nothing changed: nothing is written.
        QTest::qWait(20);
        write(OutputCopies::copyPageSource(*m_book.pages));
        QCOMPARE(versions(), first);

        // A design setting: the desktop configuration and home page, and nothing else.
        QVERIFY(tmpl->setPropertyValue("backgroundColor", "0x445566"));
        write(OutputCopies::copyPageSource(*m_book.pages));
        const auto second = versions();
        QCOMPARE(second.keys(), first.keys());
        QStringList changed;
        for (auto it = second.cbegin(); it != second.cend(); ++it)
            if (first.value(it.key()) != it.value())
                changed << it.key();
        // (The home page shows page 1 on the book's background before the viewer is read.)
        QVERIFY2(changed == (QStringList{"files/config.js", "index.html"}), qPrintable(changed.join(", ")));
        QCOMPARE(configObject(folder + "/files/config.js").value("backgroundColor").toString(), QString("#445566"));

        // A change of design settings alone with the plan of the rebuild before: the
        // same, without a look at the pages (a picture lost meanwhile stays lost, until
        // a rebuild of the pages puts it back).
        QVERIFY(plan);
        QVERIFY(QFile::remove(folder + "/files/thumb/2.jpg"));
        QVERIFY(tmpl->setPropertyValue("backgroundColor", "0x112233"));
        write(OutputCopies::copyPageSource(*m_book.pages), true);
        QVERIFY(reused);
        QCOMPARE(configObject(folder + "/files/config.js").value("backgroundColor").toString(), QString("#112233"));
        // The configurations it reports are what the scripts hold, byte for byte.
        QCOMPARE(readFile(folder + "/files/config.js"), ViewerConfig::script(written.desktop, written.tabsScript).toUtf8());
        QCOMPARE(readFile(folder + "/mobile/files/config.js"), ViewerConfig::script(written.mobile, written.tabsScript).toUtf8());
        QCOMPARE(configObject(folder + "/mobile/files/config.js").value("pages").toArray().size(), 6);
        QVERIFY(!QFileInfo::exists(folder + "/files/thumb/2.jpg"));
        QVERIFY(QFileInfo::exists(folder + "/files/thumb/3.jpg") && QFileInfo::exists(folder + "/files/search.js"));
        write(OutputCopies::copyPageSource(*m_book.pages));
        QVERIFY(QFileInfo::exists(folder + "/files/thumb/2.jpg"));

        // A protected rebuild leaves no plan to take over: its pictures became payloads,
        // and a book no longer protected gets them back in the clear.
        {
            auto security = std::make_shared<BookSecurity>();
            security->setSecurityType(BookSecurity::SinglePassword);
            security->setPassword("pw");
            FlashBookOutput output(OutputCopies::copyPageSource(*m_book.pages), tmpl, folder, "index");
            output.setHTMLConfig(html);
            output.setPdfSearch(m_book.search);
            output.setBookSecurity(security);
            output.setPreviousPlan(plan);
            output.updateBook();
            QVERIFY(!output.pagePlan());
            QVERIFY(output.configuration().desktop.isEmpty()); // it names encrypted pages
            QVERIFY(!QFileInfo::exists(folder + "/files/page/2.jpg"));
            plan = output.pagePlan();
        }
        write(OutputCopies::copyPageSource(*m_book.pages), true);
        QVERIFY(QFileInfo::exists(folder + "/files/page/2.jpg"));

        // Pages gone and the phone version off: their files go, the user's stays.
        // (With the plan of the book before: other pages make it a whole rebuild.)
        auto shorter = OutputCopies::copyPageSource(*m_book.pages);
        for (auto kind : FlashPageSource::kPictureKinds)
            shorter->pageList(kind).resize(4);
        html.setLoadType(2);
        write(shorter, true);
        QVERIFY(!reused);
        QCOMPARE(configObject(folder + "/files/config.js").value("pages").toArray().size(), 4);
        QCOMPARE(written.desktop.value("pages").toArray().size(), 4);
        QVERIFY(QFileInfo::exists(folder + "/files/page/4.jpg"));
        QVERIFY(!QFileInfo::exists(folder + "/files/page/5.jpg"));
        QVERIFY(!QFileInfo::exists(folder + "/files/thumb/6.jpg"));
        QVERIFY(!QFileInfo::exists(folder + "/mobile"));
        QCOMPARE(readFile(folder + "/notes.txt"), QByteArray("the user's own file"));
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{"files", "index.html", "notes.txt"}));
    }

    void settingsReachTheViewer()
    {
        // A template with changed settings, extra icons and a file value naming
        // something that is not a picture.
        auto tmpl = desktopTemplate();
        QVERIFY(tmpl->setPropertyValue("backgroundColor", "0x112233"));
        QVERIFY(tmpl->setPropertyValue("hardCover", "Yes"));
        QVERIFY(tmpl->setPropertyValue("flipDuration", "450"));
        QVERIFY(tmpl->setPropertyValue("pageWidth", "1200"));
        QVERIFY(tmpl->setPropertyValue("pageCaption", "1:Cover;2-6:{r+-1}"));
        QVERIFY(writeFile(path("secret.txt"), "password=hunter2"));
        QVERIFY(tmpl->setPropertyValue("backgroundImage", path("secret.txt")));
        QImage icon(16, 16, QImage::Format_RGB32);
        icon.fill(Qt::red);
        QVERIFY(icon.save(path("shop.png")));
        OtherIconItem shop;
        shop.setCaption("Shop");
        shop.setFile(path("shop.png"));
        shop.setType(OtherIconItem::OpenLink);
        shop.setContent("https://example.com/?a=1&b=2");
        shop.setTarget("Blank");
        QVERIFY(writeFile(path("icons.xml")));
        QCOMPARE(OtherIconItem::saveIconList({shop}, path("icons.xml")), path("icons.xml"));
        QVERIFY(tmpl->setPropertyValue("otherIconsConfig", path("icons.xml")));

        auto job = makeJob(path("settings"), 0);
        job->setFlashTmpl(tmpl.get());
        ConvertParament p = job->convertPara();
        p.setIsConvertBasicHtml(true);
        job->setConvertPara(p);
        runJob(job);
        QCOMPARE(job->status(), OutputOperation::StatusWritten);

        const QJsonObject config = configObject(path("settings/files/config.js"));
        QCOMPARE(config.value("backgroundColor").toString(), QString("#112233"));
        QCOMPARE(config.value("hardCover").toBool(), true);
        QCOMPARE(config.value("flipDuration").toDouble(), 450.0);
        // A page size the user chose is kept.
        QCOMPARE(config.value("pageWidth").toDouble(), 1200.0);
        QCOMPARE(config.value("pageHeight").toDouble(), 1440.0);
        QCOMPARE(config.value("captions").toArray(), QJsonArray({"Cover", "i", "ii", "iii", "iv", "v"}));
        QCOMPARE(config.value("backgroundImage").toString(), QString());
        QDirIterator all(path("settings"), QDir::Files, QDirIterator::Subdirectories);
        while (all.hasNext())
            QVERIFY(!readFile(all.next()).contains("hunter2"));

        const QJsonObject extra = config.value("extraIcons").toArray().at(0).toObject();
        QCOMPARE(readFile(path("settings/") + extra.value("icon").toString()), readFile(path("shop.png")));
        const QString xml = readText(path("settings/files/book.xml"));
        QVERIFY(xml.contains("<otherAnnos>"));
        QVERIFY(xml.contains("url=\"https://example.com/?a=1&amp;b=2\""));

        // One plain page per book page, with its text, linked to its neighbours.
        const QString page3 = readText(path("settings/files/basic/3.html"));
        QVERIFY(page3.contains(wordOfPage(3)));
        QVERIFY(page3.contains("href=\"2.html\""));
        QVERIFY(page3.contains("href=\"4.html\""));
        QVERIFY(page3.contains("src=\"../../files/page/3.jpg\""));
        QVERIFY(page3.contains("&lt;/title&gt;"));
        QVERIFY(!page3.contains("<script"));
    }
    void furnishingFilesGoIntoTheBook()
    {
        const QString root = path("furnishings");
        QImage dot(4, 4, QImage::Format_RGB32);
        dot.fill(Qt::blue);
        QDir().mkpath(root + "/scene/layers");
        QVERIFY(dot.save(root + "/scene/layers/tree.png"));
        QVERIFY(writeFile(root + "/scene/Meta.xml", "<Scenes/>"));

        // An installed preloader of the user's and a plug-in bundle with saved settings.
        const QString preloaders = AppUtility::userAppResourcePath("dataFiles/Preloaders/");
        QVERIFY(writeFile(preloaders + "/Spin.swf", "FWS movie"));
        QVERIFY(dot.save(preloaders + "/Spin.png"));
        const QString bundle = AppUtility::userAppResourcePath("Plugin") + "/Clock.bundle/Contents/Resources";
        QVERIFY(QDir().mkpath(bundle + "/html"));
        QVERIFY(writeFile(bundle + "/data/defaultsettings.dat", "0\n0\n0\n0\n100\n0"));
        const QString save = AppUtility::userAppResourcePath("Plugin/Save") + "/Clock";
        QVERIFY(writeFile(save + "/settings.dat", "5\n10\n5\n10\n80\n1"));
        QVERIFY(writeFile(save + "/Clock1.swf", "FWS clock"));
        QVERIFY(writeFile(save + "/clock.js", "tick();"));

        // Downloads as the download configuration leaves its workspace; a path to a file
        // outside it brings nothing into the book.
        const QString downloads = root + "/downloads";
        QVERIFY(writeFile(downloads + "/Annual report.pdf", "%PDF whole"));
        QVERIFY(writeFile(downloads + "/pages/1.pdf", "%PDF page"));
        QVERIFY(writeFile(downloads + "/attachments/prices.csv", "a,b"));
        QVERIFY(writeFile(root + "/private.txt", "PRIVATE"));
        QVERIFY(PropertyList::writeFile(downloads + "/.cfg",
                                        QVariantMap{{"hasPDF", 1},
                                                    {"fileType", 0},
                                                    {"file", "/elsewhere/Annual report.pdf"},
                                                    {"hasPages", 1},
                                                    {"prefix", "report-"},
                                                    {"pages", QVariantList{"./pages/1.pdf", "./pages/2.pdf"}},
                                                    {"attachs", QVariantList{"./attachments/prices.csv", root + "/private.txt"}}}));

        auto tmpl = OutputCopies::copyTemplate(*m_tmpl);
        QVERIFY(tmpl->setPropertyValue("tmplPreloader", "Spin"));
        const QString folder = path("furnished");
        FlashBookOutput output(OutputCopies::copyPageSource(*m_book.pages), tmpl, folder, "atlas");
        BookParts parts;
        parts.setPluginBundleName("Clock");
        parts.setDownloadWorkspace(downloads);
        BookScene scene;
        scene.xmlFilePath = root + "/scene/Meta.xml";
        scene.folder = root + "/scene";
        scene.background = {{"layers/tree.png", "Top Left"}, {"../../secret.png", "Top Right"}};
        parts.setScene(scene);
        output.setBookParts(parts);
        output.convertBook();

        const QString xml = readText(folder + "/files/book.xml");
        QVERIFY(xml.contains("<PlugIn name=\"Clock\" alpha=\"0.800\" marginTop=\"10.0%\" marginLeft=\"5.0%\""));
        QVERIFY(xml.contains("containerType=\"Background\""));
        QCOMPARE(readFile(folder + "/files/plugin/clock.js"), QByteArray("tick();"));
        QCOMPARE(readFile(folder + "/files/plugin/Clock1.swf"), QByteArray("FWS clock"));
        QVERIFY(!QFileInfo::exists(folder + "/files/plugin/settings.dat"));
        QCOMPARE(readFile(folder + "/files/book.swf"), QByteArray("FWS movie"));
        QCOMPARE(readFile(folder + "/files/scenes/layers/tree.png"), readFile(root + "/scene/layers/tree.png"));

        const QJsonObject config = configObject(folder + "/files/config.js");
        QCOMPARE(readFile(folder + "/" + config.value("preloaderImage").toString()), readFile(preloaders + "/Spin.png"));
        const QJsonArray layers = config.value("scene").toObject().value("background").toArray();
        QCOMPARE(layers.size(), 1); // a layer outside the scene's folder is dropped
        QCOMPARE(layers.at(0).toObject().value("file").toString(), QString("files/scenes/layers/tree.png"));
        const QJsonObject download = config.value("download").toObject();
        QCOMPARE(download.value("wholeFile").toString(), QString("files/download/Annual%20report.pdf"));
        QCOMPARE(readFile(folder + "/files/download/Annual report.pdf"), QByteArray("%PDF whole"));
        QCOMPARE(download.value("pageFiles").toArray(), QJsonArray({"files/download/pages/1.pdf", ""}));
        const QJsonArray attachments = download.value("attachments").toArray();
        QCOMPARE(attachments.size(), 1);
        QCOMPARE(readFile(folder + "/" + QUrl::fromPercentEncoding(attachments.at(0).toObject().value("file").toString().toUtf8())),
                 QByteArray("a,b"));
        QVERIFY(!folderContents(folder).values().contains("PRIVATE"));
        const QJsonObject phoneDownload = configObject(folder + "/mobile/files/config.js").value("download").toObject();
        QCOMPARE(phoneDownload.value("wholeFile").toString(), QString("../files/download/Annual%20report.pdf"));

        // The preloader's and the bundle's movies play through the SWF player.
        QCOMPARE(config.value("plugin").toObject().value("behind").toBool(), true);
        QCOMPARE(config.value("swfPlayer").toString(), QString("files/lib/ruffle/ruffle.js"));
        const auto inode = [](const QString &path) {
            struct stat info {};
            return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? qMakePair(info.st_dev, info.st_ino)
                                                                           : qMakePair(dev_t(0), ino_t(0));
        };
        const QString player = AppResources::resourcePath("ruffle/ruffle.js");
        QVERIFY(inode(folder + "/files/lib/ruffle/ruffle.js") != inode(player)); // a copy of its own
        // A book for the preview links to the program's player where it can.
        output.setLinksProgramFiles(true);
        output.convertBook();
        QCOMPARE(readFile(folder + "/files/lib/ruffle/ruffle.js"), readFile(player));
        if (inode(folder).first == inode(player).first)
            QCOMPARE(inode(folder + "/files/lib/ruffle/ruffle.js"), inode(player));
        // The preview's update over the book it wrote before keeps the player it links.
        QVERIFY(QDir(folder + "/files/lib/ruffle").removeRecursively());
        output.updateBook();
        QCOMPARE(readFile(folder + "/files/lib/ruffle/ruffle.js"), readFile(player));
        output.setLinksProgramFiles(false);

        // Without them the player comes only with a movie to play, and the shot stands in for it.
        tmpl->setPropertyValue("tmplPreloader", "");
        parts.setPluginBundleName("");
        output.setBookParts(parts);
        output.convertBook();
        QVERIFY(!configObject(folder + "/files/config.js").contains("swfPlayer"));
        QVERIFY(!QFileInfo::exists(folder + "/files/lib/ruffle"));
        QVERIFY(!QFileInfo::exists(folder + "/files/book.swf"));
        QVERIFY(writeFile(root + "/scene/layers/sun.SWF", "FWS sun"));
        QVERIFY(dot.save(root + "/scene/shot.jpg"));
        scene.foreground = {{"layers/sun.SWF", "Bottom Right"}};
        output.setFlashScenesManagement(scene);
        output.convertBook();
        const QJsonObject moving = configObject(folder + "/files/config.js");
        QCOMPARE(moving.value("swfPlayer").toString(), QString("files/lib/ruffle/ruffle.js"));
        QCOMPARE(readFile(folder + "/files/lib/ruffle/ruffle.js"), readFile(player));
        QVERIFY(!configObject(folder + "/mobile/files/config.js").contains("swfPlayer"));

        // A scene without a folder copies nothing (never the working folder).
        scene.folder.clear();
        output.setFlashScenesManagement(scene);
        const QString before = QDir::currentPath();
        QDir::setCurrent(root);
        output.convertBook();
        QDir::setCurrent(before);
        QVERIFY(!QFileInfo::exists(folder + "/files/scenes"));
        QVERIFY(!configObject(folder + "/files/config.js").contains("scene"));
    }

    void linksThatLeadOutOfAPartAreLeftOut()
    {
        // A scene folder that is a link, a download attachment and a plug-in file that
        // lead to the user's private files.
        const QString root = path("linked");
        QVERIFY(writeFile(root + "/private/Meta.xml", "<Scenes/>"));
        QVERIFY(writeFile(root + "/private/id_rsa", "PRIVATE KEY"));
        QVERIFY(QFile::link(root + "/private", root + "/scene"));
        QVERIFY(writeFile(root + "/downloads/attachments/prices.csv", "a,b"));
        QVERIFY(QFile::link(root + "/private/id_rsa", root + "/downloads/attachments/key.csv"));
        QVERIFY(PropertyList::writeFile(root + "/downloads/.cfg", QVariantMap{{"attachs", QVariantList{"./attachments/prices.csv",
                                                                                                      "./attachments/key.csv"}}}));
        QVERIFY(writeFile(AppUtility::userAppResourcePath("Plugin/Save") + "/Clock/settings.dat", "5\n10\n5\n10\n80\n1"));
        QVERIFY(QFile::link(root + "/private/id_rsa", AppUtility::userAppResourcePath("Plugin/Save") + "/Clock/key.js"));
        QVERIFY(QDir().mkpath(AppUtility::userAppResourcePath("Plugin") + "/Clock.bundle/Contents/Resources/html"));
        const QString folder = path("linked-book");
        FlashBookOutput output(OutputCopies::copyPageSource(*m_book.pages), OutputCopies::copyTemplate(*m_tmpl), folder, "atlas");
        BookParts parts;
        parts.setScene(BookScene{"Garden", root + "/scene/Meta.xml", root + "/scene", {}, {}});
        parts.setDownloadWorkspace(root + "/downloads");
        parts.setPluginBundleName("Clock");
        output.setBookParts(parts);
        output.convertBook();

        QVERIFY(!folderContents(folder).values().contains("PRIVATE KEY"));
        for (QDirIterator it(folder, QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories); it.hasNext();)
            QVERIFY2(!it.nextFileInfo().isSymLink(), qPrintable(it.filePath()));
        const QJsonObject config = configObject(folder + "/files/config.js");
        QVERIFY(!config.contains("scene") && !QFileInfo::exists(folder + "/files/scenes"));
        QCOMPARE(config.value("download").toObject().value("attachments").toArray().size(), 1);
        QVERIFY(readText(AppLog::shared().logFilePath()).contains("key.csv"));
    }
};

QV_TEST(PublishWebTest)
#include "tst_publishweb.moc"
