/*
 * Turns an exception into what the user sees. Translate sorts it: a silent abort ends there, a
 * text with CTB_ONLINE goes through processaInconsistencias, and the rest goes to showMessage,
 * which is also the fallback when no inconsistency was listed. showMessage keeps the raw text in
 * sMensagemTecnica and puts the database's wording in Memo1, so that the copy action can later
 * join both. The connection comes from the database registered as Data_Base.
 */
#include "forms/dialogs/U_Erro.h"

#include "platform/core/Messages.h"
#include "forms/kit/FormKit.h"
#include "forms/kit/ModuleApplication.h"
#include "forms/dialogs/U_ProcessarContabilizacaoInconsistencia.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/UpdateSQL.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/core/Errors.h"

#include <QStyle>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStringList>
#include <QToolButton>
#include <QVBoxLayout>

namespace korva::forms {

TF_Erro *F_Erro = nullptr;

namespace {

// The pieces are joined without line breaks, so the two leading spaces are what separates BEGIN
// from the package name.
const QString kGrava = QStringLiteral("BEGIN") + QStringLiteral("  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;") +
                       QStringLiteral("END;");
// Only this session's rows: other users may be handling failures of their own at the same time.
const QString kZera = QStringLiteral("BEGIN") + QStringLiteral("  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;") +
                      QStringLiteral("  DELETE KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO WHERE SESSAO = KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.sessao;") +
                      QStringLiteral("END;");

} // namespace

// The raw text travels as a bind value, so quotes inside it cannot break the statement. A failure
// of the query is swallowed here: the caller is already reporting an error and must not get a
// second one.
QString mensagemErro(db::Connection &connection, const QString &raw)
{
    try {
        db::Params p;
        p.set(QStringLiteral("1"), raw, db::ParamType::String);
        const db::ResultSet r = connection.query(QStringLiteral("select korva.pkg_erro.mensagem_erro(:1) mensagem from dual"), p);
        return r.isEmpty() ? QString() : r.value(0, 0).toString();
    } catch (...) {
        return raw;
    }
}

// Each line gets its own line feed, the last one too: for A and B the text is the first heading,
// A, an empty line, the second heading and B, ending in a line feed.
QString informacoesTecnicas(const QString &mensagemExibida, const QString &mensagemTecnica)
{
    const QStringList lines{QStringLiteral("****** Mensagem Exibida ******"), mensagemExibida, QString(),
                            QStringLiteral("****** Mensagem Técnica ******"), mensagemTecnica};
    QString text;
    for (const QString &line : lines)
        text += line + QLatin1Char('\n');
    return text;
}

bool processaInconsistencias(db::Connection &connection, const std::function<void()> &mostrar)
{
    // Declared before the first statement runs, so the rows are cleared on a normal return, when
    // grava_inconsistencia fails and when mostrar throws.
    struct Cleanup
    {
        db::Connection &c;
        ~Cleanup()
        {
            // An exception leaving a destructor would end the program, so a failed clean-up is
            // dropped.
            try {
                c.execute(kZera);
            } catch (...) {
            }
        }
    } cleanup{connection};
    connection.execute(kGrava);
    const bool any = connection.scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO "
                                                      "WHERE SESSAO = KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.sessao"))
                         .toInt() > 0;
    // The rows still exist while mostrar runs; the clean-up comes after it returns. An empty
    // function is skipped, yet the answer still tells whether rows were found.
    if (any && mostrar)
        mostrar();
    return any;
}

TF_Erro::TF_Erro(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_Erro"));
    setWindowTitle(QStringLiteral("Mensagem"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setStyleSheet(QStringLiteral("TF_Erro { background: white; }"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    resize(460, 220);

    Image1 = korva::forms::control<QLabel>(this, "Image1", korva::ui::ControlKind::None);
    Image1->hide(); // the background picture: none of its own, so it does not lie over the message
    Image2 = korva::forms::control<QLabel>(this, "Image2", korva::ui::ControlKind::None);
    Image2->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(48, 48));
    Memo1 = korva::forms::control<QPlainTextEdit>(this, "Memo1", korva::ui::ControlKind::None);
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    SpeedButton1 = korva::forms::control<QToolButton>(this, "SpeedButton1", korva::ui::ControlKind::None);
    SpeedButton1->setText(QStringLiteral("&OK"));
    SpeedButton1->setAutoRaise(true);

    PopupMenu1 = korva::forms::control<QMenu>(this, "PopupMenu1", korva::ui::ControlKind::None);
    Copiarinformaestcnicas1 = PopupMenu1->addAction(QStringLiteral("Copiar informações técnicas"));
    Copiarinformaestcnicas1->setObjectName(QStringLiteral("Copiarinformaestcnicas1"));
    Fechar1 = PopupMenu1->addAction(QStringLiteral("Fechar"));
    Fechar1->setObjectName(QStringLiteral("Fechar1"));
    Fechar1->setShortcut(QKeySequence(Qt::Key_Return));
    Fechar1->setShortcutContext(Qt::WindowShortcut);
    // The action sits in a pop-up menu; adding it to the dialog as well lets Return work while the
    // menu is closed.
    addAction(Fechar1);
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Memo1, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) { PopupMenu1->popup(Memo1->mapToGlobal(p)); });

    auto *top = new QHBoxLayout;
    top->addWidget(Image2, 0, Qt::AlignTop);
    top->addWidget(Memo1, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(SpeedButton1);
    auto *main = new QVBoxLayout(this);
    main->addLayout(top, 1);
    main->addLayout(bottom);

    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(Fechar1, &QAction::triggered, this, [this] { SpeedButton1Click(); });
    connect(Copiarinformaestcnicas1, &QAction::triggered, this, [this] { Copiarinformaestcnicas1Click(); });
}

void TF_Erro::SpeedButton1Click()
{
    done(QDialog::Accepted);
}

void TF_Erro::Copiarinformaestcnicas1Click()
{
    QApplication::clipboard()->setText(korva::forms::informacoesTecnicas(Memo1->toPlainText(), sMensagemTecnica));
}

void TF_Erro::showMessage(const QString &raw)
{
    sMensagemTecnica = raw;
    korva::db::Database *d = korva::db::Database::byName(QStringLiteral("Data_Base"));
    QString text = raw;
    // A closed connection is not opened just to translate: the raw text is shown as it came.
    if (d && d->connected())
        text = korva::forms::mensagemErro(d->connection(), raw);
    Memo1->setPlainText(text);
    // Centres the window by its top left corner. With an available area of 1920 x 1080 at the
    // origin and the size of 460 x 220, (959, 539) minus (229, 109) places it at (730, 430).
    move(screen() ? screen()->availableGeometry().center() - rect().center() : pos());
    exec();
}

void TF_Erro::Translate(std::exception_ptr e)
{
    if (korva::core::isSilentAbort(e))
        return;
    const QString raw = korva::core::exceptionMessage(e);
    if (!raw.contains(QLatin1String("CTB_ONLINE"))) {
        showMessage(raw);
        return;
    }
    // The accounting's own inconsistencies tell what went wrong; without any the error itself is shown.
    bool listed = false;
    try {
        korva::db::Database *d = korva::db::Database::byName(QStringLiteral("Data_Base"));
        if (d)
            listed = korva::forms::processaInconsistencias(d->connection(), [] {
                auto *w = new TF_ProcessarContabilizacaoInconsistencia(korva::forms::ModuleApplication::instance().handleWindow());
                F_ProcessarContabilizacaoInconsistencia = w;
                // Clears the global pointer before the window is freed, so that it does not point
                // at a deleted object, also when exec throws.
                struct Release
                {
                    TF_ProcessarContabilizacaoInconsistencia *w;
                    ~Release()
                    {
                        F_ProcessarContabilizacaoInconsistencia = nullptr;
                        delete w;
                    }
                } release{w};
                w->exec();
            });
    } catch (...) {
        // The listing may itself fail, for example on a lost connection; the original error is
        // then shown, not the new one.
        listed = false;
    }
    if (!listed)
        showMessage(raw);
}

} // namespace korva::forms
