/*
 * Asks for a destination bank and copies one bar-code type's configuration to it. The typed text
 * is the single source of the destination: destino() converts it afresh for the name label and
 * again for OK. Leaving the edit or choosing from the look-up refreshes the label, while B_OKClick
 * checks that the bank exists before it starts the copy. The source type, idTipoCodBarOrigem, is
 * not filled in by the constructor and must be set before OK.
 */
#include "payables/windows/U_Copia_Config_Boleto.h"

#include "forms/kit/FormKit.h"
#include "forms/kit/ModuleApplication.h"
#include "forms/lookups/U_PesquisaGlobal.h"
#include "globals/U_Datamodule_Library.h"
#include "payables/core/TipoCodBar.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Query.h"
#include "platform/db/Database.h"

#include <QEvent>
#include <QGridLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace korva::payables {

namespace {

// Uses the library data module's shared connection, so DataModule_Library and its Database1 must
// exist before the edit is left or OK is clicked.
db::Connection &conexao()
{
    return korva::globals::DataModule_Library->Database1->connection();
}

} // namespace

TF_Copia_Config_Boleto::TF_Copia_Config_Boleto(QWidget *parent) : TFilter(parent)
{
    setObjectName(QStringLiteral("F_Copia_Config_Boleto"));
    setWindowTitle(QStringLiteral("Copiar Configuração do Boleto de um Banco para Outro"));
    auto *grade = new QGridLayout(Client);
    auto rotulo = [this](const char *nome, const QString &texto) {
        auto *l = forms::control<QLabel>(Client, nome, ui::ControlKind::TLabel);
        l->setText(texto);
        return l;
    };
    grade->addWidget(rotulo("Label1", QStringLiteral("Banco Origem")), 0, 0);
    lblBancoOrigem = rotulo("lblBancoOrigem", QString());
    grade->addWidget(lblBancoOrigem, 0, 1, 1, 2);
    grade->addWidget(rotulo("Label2", QStringLiteral("Tipo CodBar")), 1, 0);
    lblTipoCodBar = rotulo("lblTipoCodBar", QString());
    grade->addWidget(lblTipoCodBar, 1, 1, 1, 2);
    grade->addWidget(rotulo("Label3", QStringLiteral("Banco Destino")), 2, 0);
    edtBancoDestino = forms::control<QLineEdit>(Client, "edtBancoDestino", ui::ControlKind::None);
    edtBancoDestino->setValidator(new QIntValidator(0, 999999, edtBancoDestino));
    grade->addWidget(edtBancoDestino, 2, 1);
    B_PesquisaBanco = forms::control<QToolButton>(Client, "B_PesquisaBanco", ui::ControlKind::TSpeedButton);
    B_PesquisaBanco->setText(QStringLiteral("..."));
    grade->addWidget(B_PesquisaBanco, 2, 2);
    lblNomeBancoDestino = rotulo("lblNomeBancoDestino", QString());
    grade->addWidget(lblNomeBancoDestino, 3, 1, 1, 2);
    // The destination is a plain QLineEdit with no data binding, so its exit and its F3 key are
    // caught through this filter.
    edtBancoDestino->installEventFilter(this);
    connect(B_PesquisaBanco, &QToolButton::clicked, this, [this] { forms::guarded([this] { B_PesquisaBancoClick(); }); });
}

// Leaving the edit refreshes the bank name and the event still goes on to the base, so the edit
// handles its own focus loss. F3 is consumed once it has clicked the button; with the button
// disabled it passes through like another key.
bool TF_Copia_Config_Boleto::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edtBancoDestino) {
        if (event->type() == QEvent::FocusOut)
            forms::guarded([this] { edtBancoDestinoExit(); });
        else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F3 && B_PesquisaBanco->isEnabled()) {
            B_PesquisaBanco->click();
            return true;
        }
    }
    return TFilter::eventFilter(watched, event);
}

// " 341 " gives 341, while an empty text fails the conversion and gives Null. "0" converts, so it
// comes back as 0 and not as Null.
QVariant TF_Copia_Config_Boleto::destino() const
{
    bool ok = false;
    const qlonglong codigo = edtBancoDestino->text().trimmed().toLongLong(&ok);
    return ok ? QVariant(codigo) : QVariant();
}

void TF_Copia_Config_Boleto::edtBancoDestinoExit()
{
    const QVariant codigo = destino();
    // Null and 0 blank the label without a query. The label is display only; OK does not rely on
    // it.
    lblNomeBancoDestino->setText(codigo.isNull() || codigo.toLongLong() == 0 ? QString() : NomeBanco(conexao(), codigo));
}

void TF_Copia_Config_Boleto::B_PesquisaBancoClick()
{
    edtBancoDestino->setFocus();
    // The second column is the bank code, which is why both branches below ask for result field 2.
    // The :wordsearch parameter goes with the word-search flag they also set.
    const QString sql = QStringLiteral("SELECT /*PRG #3564*/ NOME \"Nome\", CODIGO_BANCO \"Código\" FROM KORVA_FIN.BANCO WHERE NOME LIKE :wordsearch");
    QVariant escolhido;
    if (abrePesquisa) {
        escolhido = abrePesquisa(sql, 2, true);
    } else {
        forms::TF_PesquisaGlobal dialogo(this);
        dialogo.Query->SQL().SetText(sql);
        dialogo.ResultField = 2;
        dialogo.WordSearch = true;
        escolhido = dialogo.Open();
    }
    if (escolhido.isNull())
        return;
    // Setting the text from code does not move the focus out of the edit, so the exit is called
    // directly to show the chosen bank's name.
    edtBancoDestino->setText(QString::number(escolhido.toLongLong()));
    edtBancoDestinoExit();
}

void TF_Copia_Config_Boleto::B_OKClick()
{
    db::Connection &c = conexao();
    const QVariant codigo = destino();
    // An unknown bank returns before the copy and before accept(), so the dialog stays open with
    // the focus on the code to be corrected.
    if (!BancoExiste(c, codigo)) {
        core::MessageBox(QStringLiteral("Banco Destino informado (") + edtBancoDestino->text() + QStringLiteral(") não encontrado !\nInforme um Banco válido!"),
                         QStringLiteral(".:: Advertência ::."), core::MB_ICONWARNING);
        edtBancoDestino->setFocus();
        return;
    }
    // A failed copy has been shown and rolled back; the dialog closes as after a copy.
    ExecutaCopiaTipoCodBar(c, idTipoCodBarOrigem, codigo);
    accept();
}

} // namespace korva::payables
