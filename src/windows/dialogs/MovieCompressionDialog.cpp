/*
 * Asks for a movie codec and quality and turns the controls back into a MovieCompression::Choice.
 * Install() stores a callback that builds the dialog for each question, and on OK writes the
 * answer both to the caller's choice and to the stored defaults. Codecs travel as item data
 * because the list holds only the available ones; qualities travel by row, through the kQualities
 * table.
 */
#include "windows/dialogs/MovieCompressionDialog.h"

#include "texts/Localized.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPointer>
#include <QPushButton>

#include <algorithm>
#include <cstdlib>

namespace {

// Title, for instance, is looked up as MovieCompressionDialog.Title, with the English text passed
// along.
QString Text(const char* key, const char* english) {
    return texts::Localized(QStringLiteral("MovieCompressionDialog.") + QLatin1String(key), QString::fromUtf8(english));
}

// The quality rows: least, low, normal, high, best.
constexpr qint32 kQualities[] = {0, 256, 512, 768, 1024};

}  // namespace

int MovieCompressionDialog::QualityRow(qint32 quality) {
    // Picks the nearest table value, and the strict comparison keeps the lower row on a tie: 384
    // is 128 away from both 256 and 512 and gives row 1, while 385 gives row 2. Values past either
    // end get the end row.
    int best = 0;
    for (int row = 1; row < 5; ++row)
        if (std::abs(kQualities[row] - quality) < std::abs(kQualities[best] - quality)) best = row;
    return best;
}

// Clamping keeps the index inside the table; an empty selection, row -1, reads as 0.
qint32 MovieCompressionDialog::QualityOfRow(int row) { return kQualities[std::clamp(row, 0, 4)]; }

MovieCompressionDialog::MovieCompressionDialog(const MovieCompression::Choice& choice, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(Text("Title", "Movie compression"));
    setModal(true);

    codecs_ = new QComboBox(this);
    const struct {
        platform::MovieCodec codec;
        const char* key;
        const char* english;
    } rows[] = {
        {platform::MovieCodec::H264, "H264", "H.264"},
        {platform::MovieCodec::Mpeg4, "Mpeg4", "MPEG-4"},
        {platform::MovieCodec::MotionJpeg, "MotionJpeg", "Motion JPEG"},
    };
    for (const auto& row : rows) {
        if (platform::movieCodecAvailable(row.codec)) codecs_->addItem(Text(row.key, row.english), int(row.codec));
    }
    // findData() gives -1 when the wanted codec is not in the list; the first available one is
    // then shown.
    const int current = codecs_->findData(int(choice.codec));
    codecs_->setCurrentIndex(current >= 0 ? current : 0);

    qualities_ = new QComboBox(this);
    // The order must match kQualities, since only the row number links a name to its value.
    qualities_->addItem(Text("Least", "Least"));
    qualities_->addItem(Text("Low", "Low"));
    qualities_->addItem(Text("Normal", "Normal"));
    qualities_->addItem(Text("High", "High"));
    qualities_->addItem(Text("Best", "Best"));
    qualities_->setCurrentIndex(QualityRow(choice.quality));

    auto* form = new QFormLayout(this);
    form->addRow(Text("Compression", "Compression:"), codecs_);
    form->addRow(Text("Quality", "Quality:"), qualities_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // With no codec to encode with, the question can only be cancelled.
    buttons->button(QDialogButtonBox::Ok)->setEnabled(codecs_->count() > 0);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

MovieCompression::Choice MovieCompressionDialog::Choice() const {
    MovieCompression::Choice choice;
    choice.codec = codecs_->count() > 0 ? platform::MovieCodec(codecs_->currentData().toInt())
                                        : platform::usableMovieCodec(platform::MovieCodec::H264);
    choice.quality = QualityOfRow(qualities_->currentIndex());
    return choice;
}

void MovieCompressionDialog::Install(QWidget* parent) {
    // The callback outlives this call, perhaps the window too; QPointer turns null when the window
    // is destroyed instead of dangling.
    QPointer<QWidget> owner(parent);
    MovieCompression::Ask = [owner](MovieCompression::Choice& choice) {
        // Over the given window, else over the window in front.
        MovieCompressionDialog dialog(choice, owner ? owner.data() : QApplication::activeWindow());
        // A cancel leaves the caller's choice and the stored one untouched.
        if (dialog.exec() != QDialog::Accepted) return false;
        choice = dialog.Choice();
        MovieCompression::Codec = choice.codec;
        MovieCompression::Quality = choice.quality;
        return true;
    };
}
