// The modality editor's PIX key edits (typing filter, checks on leaving, upper case), the tax payment codes
// and the write-back into the supplier's registry.

#include "payables/windows/U_Titulo_Pagar_Detalhe_Modalidade.h"

#include "forms/kit/FieldRows.h"
#include "forms/kit/FormKit.h"
#include "forms/kit/ModuleApplication.h"
#include "payables/core/ChavePix.h"
#include "payables/core/TipoCodBar.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/ui/ControlKind.h"
#include "platform/ui/DataControls.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace korva::payables {

using namespace korva;

namespace {

// The control and column names in the tables below are plain ASCII, so reading them as Latin-1
// loses nothing. Captions with accents are written with QStringLiteral instead.
QString latin(const char *s)
{
    return QString::fromLatin1(s);
}

// The key edits of the PIX pages (Itaú, Bradesco "CNAB 240", Sofisa, Banrisul).
const char *const kChaves[] = {"memoChave", "DBM_chave_pix", "edt_Sofisa_chave_pix", "edt_Banrisul_chave_pix"};

// The tax payment-code edits: the page, the edit, its look-up button and label; whether a code that is not
// registered is told (HSBC's is silent); the rules' panel that holds them on the tax sheet, if any.
struct CodigoPagamento
{
    // The page. montaPix skips the whole entry when the page is not there.
    const char *aba;
    const char *edit;
    const char *botao;
    const char *descricao;
    bool avisa;
    const char *painel = nullptr;
};

// An entry that leaves out the last name gets a null painel, and its controls then go on the page
// itself. The names must match those the page rules use, since edits, buttons, labels and panels
// are found by name alone.
const CodigoPagamento kCodigosPagamento[] = {
    {"TabHSBC", "DBEdit11", "SpeedButton9", "lblDescricaoPagamentoHSBC", false},
    {"TabItau", "dbtCodigoPagamentoItau", "psqCodigoPagamentoItau", "lblDescricaoPagamentoItau", true, "pnlCodigoPagamento"},
    {"TabBradescoCNAB240", "dbtCodigoPagamentoBradesco", "psqCodigoPagamentoBradesco", "lblDescricaoPagamentoBradesco", true,
     "pnlCodigoPagamentoBradesco"},
    {"TbSSicoob", "Edt_CodigoPagamentoSicoob", "SpBCodigoPagamentoSicoob", "lblDescricaoPagamentoSicoob", true},
    {"tabSofisa", "edtSofisaTributoCodPagamento", "btnSofisaTributoCodPagamento", "lblDescricaoPagamentoSofisa", true},
    {"tabBanrisul", "edtBanrisulTributoCodPagamento", "btnBanrisulTributoCodPagamento", "lblDescricaoPagamentoBanrisul", true},
};

// Finds the entry by the name of its edit or of its button: "DBEdit11" and "SpeedButton9" both
// give the TabHSBC entry. The result points into the constant table, so it stays valid and nobody
// frees it; an unknown name gives null, which the caller must test.
const CodigoPagamento *codigoPagamento(const QString &nome)
{
    for (const CodigoPagamento &c : kCodigosPagamento)
        if (nome == latin(c.edit) || nome == latin(c.botao))
            return &c;
    return nullptr;
}

// Each keystroke into a key edit, before it takes effect: the kind's filter and the telephone prefix.
class FiltroChavePix : public QObject
{
public:
    // The kind of key comes as a function, not as a value, because it is asked again at each
    // keystroke: a change of key type in the row counts from the next key on, with no need to
    // install the filter again.
    FiltroChavePix(QObject *dono, std::function<TipoChavePix()> tipo) : QObject(dono), m_tipo(std::move(tipo)) {}

protected:
    // Returning true swallows the key press, and returning false lets the edit handle it as usual.
    // Only key presses on a line edit are looked at.
    bool eventFilter(QObject *alvo, QEvent *evento) override
    {
        auto *edit = qobject_cast<QLineEdit *>(alvo);
        if (!edit || evento->type() != QEvent::KeyPress)
            return false;
        auto *tecla = static_cast<QKeyEvent *>(evento);
        QChar c;
        // Backspace is handed to the filter as character 8 so that deleting can be judged too.
        // Keys without a printable character, such as the arrows, Tab and Enter, leave by the last
        // branch untouched; otherwise the user could not move out of the edit.
        if (tecla->key() == Qt::Key_Backspace)
            c = QChar(8);
        else if (!tecla->text().isEmpty() && tecla->text()[0].isPrint())
            c = tecla->text()[0];
        else
            return false;
        const TipoChavePix tipo = m_tipo();
        // The limit is set before the filter reads the text, because mostraPix may have raised it
        // to fit a longer stored key. Qt cuts text that is over a new limit, so the filter judges
        // the text as it stands after the cut.
        edit->setMaxLength(LimiteChavePix(tipo));
        const TeclaChavePix r = FiltraTeclaChavePix(tipo, edit->text(), c);
        // When the filter supplies a prefix, the new text goes in first and the cursor moves to
        // its end. If the typed character is accepted as well, the edit then inserts it after the
        // prefix and not in the middle of it.
        if (r.prefixada) {
            edit->setText(r.texto);
            edit->end(false);
        }
        // The sense is reversed here: an accepted key must give false, so that the edit still
        // receives it.
        return !r.aceita;
    }

private:
    std::function<TipoChavePix()> m_tipo;
};

// The favoured account's bank edits: the page, the edit, its look-up button, the edit whose exit the look-up runs
// and the rule of its exit.
struct BancoConta
{
    const char *aba;
    const char *edit;
    const char *botao;
    // Mostly the edit itself. "DBEdit26" names "DBEdit19" instead: leaving DBEdit26 runs no check,
    // while its look-up button runs the exit of DBEdit19.
    const char *saida;
    RegraBancoConta regra;
};

// Each edit is bound to the same column, CODIGO_BANCO_FORNECEDOR, so the pages differ only in
// their controls and in the rule run on leaving. A page may have more than one entry, as
// TabBradesco does with three.
const BancoConta kBancosConta[] = {
    {"TabBrasil", "dbeCodBancoForn", "psqBancoBB1", "dbeCodBancoForn", RegraBancoConta::B},
    {"TabSantander", "dbeCodBancoFornSantander", "psqBancoSantander1", "dbeCodBancoFornSantander", RegraBancoConta::A},
    {"TabBradescoCNAB240", "dbeCodBancoFornBradesco", "psqBancoBradesco", "dbeCodBancoFornBradesco", RegraBancoConta::C},
    {"TabBradesco", "DBEdit115", "SpeedButton4", "DBEdit115", RegraBancoConta::F},
    {"TabBradesco", "DBEdit19", "SpeedButton2", "DBEdit19", RegraBancoConta::A},
    {"TabBradesco", "DBEdit26", "SpeedButton3", "DBEdit19", RegraBancoConta::A},
    {"TabItau", "dbeCodBancoFornItau", "psqBancoItau1", "dbeCodBancoFornItau", RegraBancoConta::A},
    {"TabReal", "dbeCodBancoFornReal", "psqBancoReal1", "dbeCodBancoFornReal", RegraBancoConta::A},
    {"TabHSBC", "DBEdit6", "SpeedButton8", "DBEdit6", RegraBancoConta::E},
    {"TabUnibanco", "dbeCodBancoFornUnb", "psqBancoUnb1", "dbeCodBancoFornUnb", RegraBancoConta::A},
    {"TabCitibank", "dbeCodBancoFornCtb", "psqBancoCtb1", "dbeCodBancoFornCtb", RegraBancoConta::A},
    {"TbSSicoob", "DBEdit156", "SpeedButton29", "DBEdit156", RegraBancoConta::D},
    {"tabSafra", "edtSafraBancoFornecedor", "btnSafraBancoFornecedor", "edtSafraBancoFornecedor", RegraBancoConta::D},
    {"tabSofisa", "edtSofisaBancoFornecedor", "btnSofisaBancoFornecedor", "edtSofisaBancoFornecedor", RegraBancoConta::D},
    {"tabBanrisul", "edtBanrisulBancoFornecedor", "btnBanrisulBancoFornecedor", "edtBanrisulBancoFornecedor", RegraBancoConta::D},
};

// Looks up by edit or button name, like codigoPagamento, and gives null for a name outside the
// table. The saida name is not compared, which works because each saida is also the edit of some
// entry.
const BancoConta *bancoConta(const QString &nome)
{
    for (const BancoConta &b : kBancosConta)
        if (nome == latin(b.edit) || nome == latin(b.botao))
            return &b;
    return nullptr;
}

} // namespace

// For each entry whose page exists, finds or builds the bank edit, its look-up button and the
// label for the bank's name, then ties leaving the edit and choosing from the look-up to
// BancoContaExit. The label is named "lblNome" plus the edit's name, and BancoContaExit finds it
// again by that name.
void TF_Titulo_Pagar_Detalhe_Modalidade::montaBancosConta()
{
    for (const BancoConta &b : kBancosConta) {
        QWidget *aba = controle(latin(b.aba));
        if (!aba)
            continue;
        QLineEdit *edit = controle<QLineEdit>(latin(b.edit));
        // An edit the rules of the page name is bound to the row like the others (the favoured party's lock reads
        // the edits' columns).
        if (edit && !qobject_cast<ui::DBEdit *>(edit))
            edit = editLigado(b.edit, QStringLiteral("CODIGO_BANCO_FORNECEDOR"));
        QToolButton *botao = controle<QToolButton>(latin(b.botao));
        {
            auto *fila = new QHBoxLayout;
            if (auto *vertical = qobject_cast<QBoxLayout *>(aba->layout()))
                vertical->addLayout(fila);
            // The bank's name (BANCO_CREDITO, which the row's query does not read back).
            fila->addWidget(forms::control<QLabel>(aba, QByteArray("lblNome" + QByteArray(b.edit)).constData(), ui::ControlKind::None));
            // Only an edit built here gets a caption and a place in this row; one that the page
            // already had stays where it was.
            if (!edit) {
                auto *e = forms::control<ui::DBEdit>(aba, b.edit, ui::ControlKind::None);
                e->SetDataSource(m_detalhe->DS_Titulo_Modalidade);
                e->SetDataField(QStringLiteral("CODIGO_BANCO_FORNECEDOR"));
                edit = e;
                fila->addWidget(new QLabel(QStringLiteral("Banco do Fornecedor"), aba));
                fila->addWidget(edit);
            }
            if (!botao) {
                botao = forms::control<QToolButton>(aba, b.botao, ui::ControlKind::TSpeedButton);
                fila->addWidget(botao);
            }
        }
        botao->setText(QStringLiteral("..."));
        botao->setToolTip(QStringLiteral("Pesquisa Banco"));
        const QString n = latin(b.edit), saida = latin(b.saida);
        // There are two ways to learn that the edit was left: a DBEdit offers OnExit, while a
        // plain line edit has only editingFinished.
        if (auto *db = qobject_cast<ui::DBEdit *>(edit)) {
            db->SetLookupButton(botao);
            // Without this test, leaving DBEdit26 would run a check that belongs to DBEdit19.
            if (n == saida)
                db->OnExit = [this, n](QObject *) { BancoContaExit(n); };
        } else if (n == saida) {
            // Qt sends editingFinished on Enter as well as on loss of focus. The focus test drops
            // the Enter case, so the check runs once, when the edit is really left.
            connect(edit, &QLineEdit::editingFinished, this, [this, edit, n] {
                if (!edit->hasFocus())
                    forms::guarded([this, n] { BancoContaExit(n); });
            });
        }
        connect(botao, &QToolButton::clicked, this, [this, n, saida] {
            forms::guarded([this, n, saida] {
                // The look-up writes the bank into the row as a number, and the exit check follows
                // only if something was written. A cancelled look-up therefore brings neither a
                // message nor a new name.
                if (PesquisaParaCampo(n, PesquisaBancoModalidade(false), QStringLiteral("CODIGO_BANCO_FORNECEDOR"), true))
                    BancoContaExit(saida);
            });
        });
    }
}

// The edit names are put together from parts: "dbAgForn" and "BB" give "dbAgFornBB", bound to
// CODIGO_AGENCIA_FORNECEDOR. A control renamed on the page must keep this pattern, or its binding
// is lost.
void TF_Titulo_Pagar_Detalhe_Modalidade::montaContasFornecedor()
{
    // The favoured account's branch and account edits of the pages whose rules name them, bound to the row.
    const std::pair<const char *, const char *> campos[] = {{"dbAgForn", "CODIGO_AGENCIA_FORNECEDOR"},
                                                            {"dbDigAgForn", "DIGITO_AGENCIA_FORNECEDOR"},
                                                            {"dbCcForn", "CONTA_CORRENTE_FORNECEDOR"},
                                                            {"dbDigCcForn", "DIGITO_CONTA_FORNECEDOR"}};
    // The joined name lives in a temporary that lasts until the end of the call, so its pointer
    // must not be kept in a variable for later.
    for (const char *banco : {"BB", "Bradesco", "Itau", "Real"})
        for (const auto &[prefixo, campo] : campos)
            editLigado(QByteArray(QByteArray(prefixo) + banco).constData(), latin(campo));
    // Banrisul's and Safra's account sheets name theirs by the bank first.
    const std::pair<const char *, const char *> conta[] = {{"Agencia", "CODIGO_AGENCIA_FORNECEDOR"},
                                                           {"DigitoAgencia", "DIGITO_AGENCIA_FORNECEDOR"},
                                                           {"Conta", "CONTA_CORRENTE_FORNECEDOR"},
                                                           {"DigitoConta", "DIGITO_CONTA_FORNECEDOR"}};
    // Here the bank comes first: "edtSafra" and "DigitoConta" give "edtSafraDigitoConta", bound to
    // DIGITO_CONTA_FORNECEDOR.
    for (const char *banco : {"edtBanrisul", "edtSafra"})
        for (const auto &[sufixo, campo] : conta)
            editLigado(QByteArray(QByteArray(banco) + sufixo).constData(), latin(campo));
}

// Checks the bank held in the row, not the text of the edit, and carries out what the rule
// decides: name, clearing code, panel, message and focus. Gives false only when the rule refuses
// the bank. An unknown edit or no row counts as nothing to check and gives true.
bool TF_Titulo_Pagar_Detalhe_Modalidade::BancoContaExit(const QString &nome)
{
    const BancoConta *b = bancoConta(nome);
    if (!b || !MainTable)
        return true;
    dataset::Query &m = linha();
    // Rules A, B, E and F go on without the name when it cannot be read; C and D tell the failure.
    const bool informa = b->regra == RegraBancoConta::C || b->regra == RegraBancoConta::D;
    // The rule receives the reading of the bank's name as a function, so the database is asked
    // only if the rule calls it. An error passed on for rules C and D leaves this method before
    // anything is shown or written.
    const ResultadoBancoConta r = VerificaBancoConta(b->regra, m.FieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR")).Value(), [&](const QVariant &codigo) {
        try {
            return NomeBanco(m.connection(), codigo);
        } catch (const std::exception &) {
            if (informa)
                throw;
            return QString();
        }
    });
    // The label changes even while the row is only being viewed, but BANCO_CREDITO is written only
    // during editing. The field is searched with FindField because a missing column is accepted
    // here.
    if (r.gravaNome) {
        if (auto *label = controle<QLabel>(QStringLiteral("lblNome") + latin(b->saida)))
            label->setText(r.nome);
        if (dataset::Field *credito = m.FindField(QStringLiteral("BANCO_CREDITO")); credito && editando())
            credito->SetValue(r.nome);
    }
    if (editando()) {
        if (r.limpaCompensacao)
            m.FieldByName(QStringLiteral("CODIGO_COMPENSACAO")).SetValue(QString());
    }
    // An unset value means that the rule has no say on the panel, which then stays as it is; only
    // a set one shows or hides it.
    if (r.painelDados)
        if (QWidget *painel = controle(QStringLiteral("Panel14")))
            painel->setVisible(*r.painelDados);
    if (!r.mensagem.isEmpty())
        core::MessageDlg(r.mensagem, core::mtError, core::mbOK);
    // A rule may send the focus back without refusing. The method then still gives true, so the
    // caller must not take true to mean that the focus has moved on.
    if (r.recusa || r.focaEdit)
        controle(nome)->setFocus();
    return !r.recusa;
}

// Sets up the controls in steps: bank and account edits, QR codes, key edits, payment codes,
// favoured party and the registry button. It has to run before montaTributos, which places a
// payment-code panel on its tax sheet only if the panel already has the layout made here.
void TF_Titulo_Pagar_Detalhe_Modalidade::montaPix()
{
    montaBancosConta();
    montaContasFornecedor();
    // The QR codes of the PIX pages (Itaú, Bradesco "CNAB 240", Sofisa) are the row's, as typed or pasted.
    for (const char *nome : {"memoQRCode", "DBM_pix_qrcode", "edt_sofisa_pix_qrcode"})
        editLigado(nome, QStringLiteral("PIX_QRCODE"));
    // One filter serves the key edits of all the pages, since they show the same row. With no row
    // open the kind is Nenhum.
    auto *filtro = new FiltroChavePix(this, [this] {
        return MainTable ? TipoChavePixDeCodigo(linha().FieldByName(QStringLiteral("TIPO_CHAVE")).AsString()) : TipoChavePix::Nenhum;
    });
    for (const char *nome : kChaves) {
        auto *edit = controle<QLineEdit>(latin(nome));
        if (!edit)
            continue;
        edit->installEventFilter(filtro);
        const QString n = latin(nome);
        // As with the bank edits, Enter alone does not run the check; the key is judged when the
        // focus leaves.
        connect(edit, &QLineEdit::editingFinished, this, [this, edit, n] {
            if (!edit->hasFocus())
                forms::guarded([this, n] { ChavePixExit(n); });
        });
    }

    for (const CodigoPagamento &c : kCodigosPagamento) {
        QWidget *aba = controle(latin(c.aba));
        if (!aba)
            continue;
        auto *edit = forms::control<ui::DBEdit>(aba, c.edit, ui::ControlKind::None);
        edit->SetDataSource(m_detalhe->DS_Titulo_Modalidade);
        edit->SetDataField(QStringLiteral("CODIGO_PARAMETRO_PAG_INSS"));
        auto *botao = controle<QToolButton>(latin(c.botao));
        if (!botao)
            botao = forms::control<QToolButton>(aba, c.botao, ui::ControlKind::TSpeedButton);
        botao->setText(QStringLiteral("..."));
        edit->SetLookupButton(botao);
        auto *descricao = forms::control<QLabel>(aba, c.descricao, ui::ControlKind::None);
        // On the tax sheet inside the rules' panel when the page has one, else on the page.
        QWidget *painel = c.painel ? controle(latin(c.painel)) : nullptr;
        QHBoxLayout *fila = nullptr;
        // A panel with no layout yet gets the row as its own, without margins. If there is no
        // panel, or it is already laid out, the row goes to the end of the page's layout.
        if (painel && !painel->layout()) {
            fila = new QHBoxLayout(painel);
            fila->setContentsMargins(0, 0, 0, 0);
        } else {
            fila = new QHBoxLayout;
            if (auto *vertical = qobject_cast<QBoxLayout *>(aba->layout()))
                vertical->addLayout(fila);
        }
        fila->addWidget(forms::captionFor(edit, latin(c.aba) == QLatin1String("TabHSBC") ? QStringLiteral("Código Pagamento INSS") : QStringLiteral("Código Pagamento")));
        for (QWidget *w : std::initializer_list<QWidget *>{edit, botao, descricao})
            fila->addWidget(w);
        const QString n = latin(c.edit);
        edit->OnExit = [this, n](QObject *) { CodigoPagamentoExit(n); };
        // F3 opens it only while the button is shown (HSBC's always).
        const bool sempre = latin(c.aba) == QLatin1String("TabHSBC");
        const QString b = latin(c.botao);
        connect(botao, &QToolButton::clicked, this, [this, n, b, sempre] {
            forms::guarded([this, n, b, sempre] {
                if (!sempre && !visivel(b))
                    return;
                // The look-up writes only the code. Running the exit afterwards fills in the id
                // and description that belong to it, without waiting for the user to leave the
                // edit.
                if (PesquisaParaCampo(n, PesquisaCodigoPagamento(), QStringLiteral("CODIGO_PARAMETRO_PAG_INSS"), true))
                    CodigoPagamentoExit(n);
            });
        });
    }

    // The favoured party's name and HSBC's document: their exits' defaults.
    const struct
    {
        const char *aba;
        const char *edit;
        const char *campo;
        const char *legenda;
    } favorecidos[] = {
        {"TabBradesco", "DBEdit32", "RAZAO_SOCIAL_FAVORECIDO", "Favorecido"},
        {"TabHSBC", "DBEdit4", "RAZAO_SOCIAL_FAVORECIDO", "Favorecido"},
        {"TabHSBC", "DBEdit5", "CNPJ_CPF_FAVORECIDO", "CNPJ/CPF"},
        {"tabSofisa", "edtSofisaFavorecido", "RAZAO_SOCIAL_FAVORECIDO", "Favorecido"},
        {"tabBanrisul", "edtBanrisulFavorecido", "RAZAO_SOCIAL_FAVORECIDO", "Favorecido"},
        {"tabSafra", "edtSafraFavorecido", "RAZAO_SOCIAL_FAVORECIDO", "Favorecido"},
    };
    for (const auto &f : favorecidos) {
        QWidget *aba = controle(latin(f.aba));
        // An edit that already exists is left alone, with its binding and its exit; only the
        // missing ones are built.
        if (!aba || controle(latin(f.edit)))
            continue;
        auto *edit = forms::control<ui::DBEdit>(aba, f.edit, ui::ControlKind::None);
        edit->SetDataSource(m_detalhe->DS_Titulo_Modalidade);
        edit->SetDataField(latin(f.campo));
        if (auto *vertical = qobject_cast<QBoxLayout *>(aba->layout())) {
            auto *fila = new QHBoxLayout;
            vertical->addLayout(fila);
            fila->addWidget(new QLabel(latin(f.legenda), aba));
            fila->addWidget(edit);
        }
        const QString n = latin(f.edit);
        // The default is given only during editing, so moving through the fields of a row being
        // viewed changes nothing.
        edit->OnExit = [this, n](QObject *) {
            if (editando())
                DefaultSaidaCampo(n, linha());
        };
    }

    // Removes every connection from this button to the window before making the new one. Otherwise
    // an earlier handler would answer the same click too. The order matters: done afterwards, it
    // would remove the new connection as well.
    disconnect(B_AtualizaCadForn, nullptr, this, nullptr);
    connect(B_AtualizaCadForn, &QToolButton::clicked, this, [this] { forms::guarded([this] { B_AtualizaCadFornClick(); }); });
}

// Copies the key and the payment-code description from the row to the controls. The key edits are
// filled by hand here and written back by ChavePixExit, so call this after the row changes. It
// reads the row at once, so a row must be open.
void TF_Titulo_Pagar_Detalhe_Modalidade::mostraPix()
{
    dataset::Query &m = linha();
    const QString chave = m.FieldByName(QStringLiteral("CHAVE_PIX")).AsString();
    const TipoChavePix tipo = TipoChavePixDeCodigo(m.FieldByName(QStringLiteral("TIPO_CHAVE")).AsString());
    for (const CodigoPagamento &c : kCodigosPagamento)
        if (auto *label = controle<QLabel>(latin(c.descricao)))
            label->setText(m.FieldByName(QStringLiteral("DESCRICAO_PARAMETRO_PAG_INSS")).AsString());
    for (const char *nome : kChaves)
        if (auto *edit = controle<QLineEdit>(latin(nome))) {
            // The limit grows to the length of the stored key when that is longer, and is set
            // before the text, because the edit would cut the key otherwise. With a limit of 14
            // and a stored key of 20 characters, it becomes 20 and the whole key is shown.
            edit->setMaxLength(std::max<int>(LimiteChavePix(tipo), int(chave.size())));
            edit->setText(chave);
        }
}

// Checks the typed key against the row's key type. A refused key is reported, gets the focus back
// and gives false, with the row untouched. An accepted one is normalised and stored. An edit that
// does not exist gives true.
bool TF_Titulo_Pagar_Detalhe_Modalidade::ChavePixExit(const QString &nome)
{
    auto *edit = controle<QLineEdit>(nome);
    if (!edit || !MainTable)
        return true;
    dataset::Query &m = linha();
    const QString recusa = VerificaChavePix(TipoChavePixDeCodigo(m.FieldByName(QStringLiteral("TIPO_CHAVE")).AsString()), edit->text());
    if (!recusa.isEmpty()) {
        core::MessageDlg(recusa, core::mtError, core::mbOK);
        edit->setFocus();
        return false;
    }
    // The edit shows the normalised key in any case, but the row takes it only during editing.
    edit->setText(NormalizaChavePix(edit->text()));
    if (editando())
        m.FieldByName(QStringLiteral("CHAVE_PIX")).SetValue(edit->text());
    return true;
}

// Looks up the typed code and writes its id and description into the row. It gives true on every
// path, so a code that is not registered never holds the user in the edit.
bool TF_Titulo_Pagar_Detalhe_Modalidade::CodigoPagamentoExit(const QString &nome)
{
    const CodigoPagamento *c = codigoPagamento(nome);
    if (!c || !editando())
        return true;
    dataset::Query &m = linha();
    // Refreshes the label when the method ends, whichever return is taken. It keeps a reference to
    // the field, not its text, so the label shows the description as it stands at the end. The
    // label is the one montaPix makes, so that must have run.
    struct Descricao
    {
        QLabel *label;
        dataset::Field &campo;
        ~Descricao() { label->setText(campo.AsString()); }
    } mostra{controle<QLabel>(latin(c->descricao)), m.FieldByName(QStringLiteral("DESCRICAO_PARAMETRO_PAG_INSS"))};
    const QVariant codigo = m.FieldByName(QStringLiteral("CODIGO_PARAMETRO_PAG_INSS")).Value();
    if (!CodigoPagamentoInformado(codigo))
        return true;
    std::optional<ParametroPagamentoInss> parametro;
    try {
        parametro = LeParametroPagamentoInss(m.connection(), codigo);
    } catch (const std::exception &) {
        return true; // the code stays as typed; the save checks it again
    }
    dataset::Field &id = m.FieldByName(QStringLiteral("ID_PARAMETRO_PAGAMENTO_INSS"));
    dataset::Field &descricao = m.FieldByName(QStringLiteral("DESCRICAO_PARAMETRO_PAG_INSS"));
    if (parametro) {
        id.SetValue(parametro->id);
        descricao.SetValue(parametro->descricao);
        return true;
    }
    // The old description goes before the test below, so it disappears on the silent page too.
    // Only the pages that tell the user go on to clear the id. The code stays in the row as typed.
    descricao.SetValue(QString());
    if (!c->avisa)
        return true;
    core::MessageDlg(MensagemCodigoPagamento(), core::mtError, core::mbOK);
    id.Clear();
    descricao.Clear();
    return true;
}

// After a confirmation, sends either the PIX key or the bank account to the supplier's registry,
// never both in one click. The bank and modality decide which.
void TF_Titulo_Pagar_Detalhe_Modalidade::B_AtualizaCadFornClick()
{
    if (core::MessageBox(QStringLiteral("Confirma a atualização dos dados referente \r\n a banco, agência e conta-corrente no cadastro do fornecedor?"),
                         windowTitle(), core::MB_YESNO | core::MB_ICONINFORMATION)
        != core::IDYES)
        return;
    const QString falha = QStringLiteral("Não foi possível atualizar os dados no cad. do forncedor!");
    dataset::Query &m = linha();
    // The supplier is read from the title, not from the modality row that holds the key and the
    // account.
    const QVariant fornecedor = titulo().FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).Value();
    try {
        // The chosen edit follows the bank: 637 gives "edt_Sofisa_chave_pix", and any bank other
        // than 341, 637 and 41 falls to "DBM_chave_pix".
        if (AtualizaChavePixNoFornecedor(banco(), modalidade())) {
            // The key is checked (and upper-cased) as leaving its edit does, then stored with its type.
            const QString pagina = banco() == 341 ? QStringLiteral("memoChave")
                                   : banco() == 637 ? QStringLiteral("edt_Sofisa_chave_pix")
                                   : banco() == 41  ? QStringLiteral("edt_Banrisul_chave_pix")
                                                    : QStringLiteral("DBM_chave_pix");
            // ChavePixExit has already told why the key was refused. Throwing here leads to the
            // common failure message below and keeps the refused key out of the registry.
            if (!ChavePixExit(pagina))
                throw core::Exception(falha);
            // Type and key are read from the row only now, because ChavePixExit may just have
            // stored the normalised key there.
            AtualizaChavePixFornecedor(m.connection(), m.FieldByName(QStringLiteral("TIPO_CHAVE")).AsString(), m.FieldByName(QStringLiteral("CHAVE_PIX")).AsString(),
                                       fornecedor);
            return;
        }
        AtualizaContaFornecedor();
    } catch (const std::exception &) {
        // Whatever went wrong, the user sees this one text; the message of the caught error is not
        // shown.
        core::MessageDlg(falha, core::mtWarning, core::mbOK);
        core::Abort();
    }
}

} // namespace korva::payables
