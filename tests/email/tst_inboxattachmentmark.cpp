// The inbox's 附件 column marks a mail with attachments by a picture drawn by the program: a
// symbol character would need a font that a bare machine does not have.

#include "email/EmailRecForm.h"
#include "email/InboxModel.h"
#include "email/MailAttachmentBlob.h"
#include "tests/core/EmbeddedCommon.h"

#include <QIcon>
#include <QImage>
#include <QTableView>
#include <QtTest>

namespace {

// The opaque pixels of the icon at 16x16.
int InkedPixels(const QIcon &icon)
{
    const QImage image = icon.pixmap(16, 16).toImage();
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            inked += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
    return inked;
}

} // namespace

class TestInboxAttachmentMark : public QObject
{
    Q_OBJECT

private slots:
    void attachmentsShowAsADrawnPaperclip_data()
    {
        QTest::addColumn<bool>("withAttachment");
        QTest::newRow("attachment") << true;
        QTest::newRow("none") << false;
    }
    void attachmentsShowAsADrawnPaperclip()
    {
        QFETCH(bool, withAttachment);
        EmbeddedCommon db;
        const QByteArray blob = MailAttachmentBlob::Write({{QStringLiteral("报价.xls"), QByteArray(20, 'b')}});
        db.Run(QStringLiteral("insert into EmailReceive (标题, 附件, 状态, UserId) values ('有', ?, 1, 'bob')"),
               {withAttachment ? QVariant(blob) : QVariant(QMetaType::fromType<QByteArray>())});
        TEmailRecForm inbox(nullptr, *db.common);
        inbox.LoadRecords();
        const QAbstractItemModel *model = inbox.Grid->model();
        const QModelIndex cell = model->index(0, InboxModel::Attachment);
        // No text, so no character a font may lack.
        QCOMPARE(model->data(cell).toString(), QString());
        const QIcon icon = model->data(cell, Qt::DecorationRole).value<QIcon>();
        QCOMPARE(!icon.isNull(), withAttachment);
        if (withAttachment)
            QVERIFY2(InkedPixels(icon) >= 20, "the paperclip is drawn");
    }
};

QTEST_MAIN(TestInboxAttachmentMark)
#include "tst_inboxattachmentmark.moc"
