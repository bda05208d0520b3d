#pragma once
// The question asked before a slideshow movie is written: which compression
// (the codecs this system can encode with) and at which quality. OK writes
// the movie with that choice and keeps it for the next movie; Cancel writes
// no movie.
#include "jobs/MovieCompression.h"

#include <QDialog>

class QComboBox;

class MovieCompressionDialog : public QDialog {
public:
    explicit MovieCompressionDialog(const MovieCompression::Choice& choice, QWidget* parent = nullptr);

    // The choice shown by the controls.
    MovieCompression::Choice Choice() const;

    // Installs the question for every movie (MovieCompression::Ask): the
    // dialog, modal, over `parent` (none: over the window in front). The
    // answer becomes the stored choice.
    static void Install(QWidget* parent = nullptr);

    // Rows of the quality list and the 0..1024 values they stand for.
    static int QualityRow(qint32 quality);
    static qint32 QualityOfRow(int row);

private:
    QComboBox* codecs_ = nullptr;
    QComboBox* qualities_ = nullptr;
};
