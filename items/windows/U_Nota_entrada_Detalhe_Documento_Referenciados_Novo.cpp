/*
 * Edits one document related to an entry invoice: an entry or exit invoice, a cattle receipt, a
 * producer invoice or a CT-e, each on its own tab. The row lives in the map `linha`; le copies the
 * active tab's editable edits into it and mostra writes it back to them. An exit handler usually
 * calls le, lets a preenche function complete the row and ends with mostra. The keys of related
 * invoices are kept beside the row, and grava merges them into it before storing. Changing the tab
 * empties row and keys, so the steps in FormShow depend on their order.
 */
#include "items/windows/U_Nota_entrada_Detalhe_Documento_Referenciados_Novo.h"

#include "forms/kit/FieldRows.h"
#include "forms/kit/FormKit.h"
#include "forms/lookups/U_PesquisaGlobal5.h"
#include "platform/core/Application.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/db/Connection.h"
#include "platform/fiscal/IdentificacaoFiscal.h"
#include "platform/formats/EditMask.h"
#include "platform/ui/ControlKind.h"

#include <QComboBox>
#include <QDate>
#include <QKeyEvent>
#include <QLabel>
#include <QFormLayout>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace korva::items {

using namespace korva::core;

namespace {
// Event filter that turns F3 in an edit into a click on its look-up button.
class TeclaPesquisa : public QObject
{
public:
    // The edit is the filter's parent, so Qt deletes the filter together with the edit and nobody
    // else has to keep it.
    TeclaPesquisa(QWidget *edit, QAbstractButton *botao) : QObject(edit), m_botao(botao) { edit->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *e) override
    {
        // With the button disabled the key is not consumed and goes on to the edit as usual.
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_F3 && m_botao->isEnabled()) {
            m_botao->click();
            // True ends the handling of the key, so the edit does not also receive the F3 that
            // opened the look-up.
            return true;
        }
        return false;
    }

private:
    // Not owned; it is used on each F3, so the button has to live as long as the edit.
    QAbstractButton *m_botao;
};
} // namespace

// The pointer is dropped on purpose: the filter installs itself on the edit and belongs to it.
void ligaF3(QWidget *edit, QAbstractButton *botao)
{
    new TeclaPesquisa(edit, botao);
}

TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo(db::Connection &connection,
                                                                                                       const NotaReferenciadora &nota, QWidget *parent)
    : TF_DetailGrid5(parent), m_nota(nota), m_c(connection)
{
    setObjectName(QStringLiteral("F_Nota_entrada_Detalhe_Documento_Referenciados_Novo"));
    setWindowTitle(QStringLiteral("Detalhes Documentos Relacionados"));
    auto *layout = new QVBoxLayout(Client);
    PageControl1 = forms::control<QTabWidget>(Client, "PageControl1", ui::ControlKind::None);
    layout->addWidget(PageControl1);
    // The object name given here becomes the first half of the keys in m_edits, so it must be set
    // before campo adds edits to the tab.
    const auto aba = [this](const char *nome, const char *titulo) {
        auto *w = new QWidget(PageControl1);
        w->setObjectName(QString::fromLatin1(nome));
        w->setLayout(new QFormLayout);
        PageControl1->addTab(w, QString::fromUtf8(titulo));
        return w;
    };
    const auto empresa = [](QWidget *aba, const char *nome) {
        auto *l = forms::control<QLabel>(aba, nome, ui::ControlKind::TLabel);
        static_cast<QFormLayout *>(aba->layout())->addRow(QStringLiteral("Empresa"), l);
        return l;
    };
    tsNotaEntrada = aba("tsNotaEntrada", "Nota Entrada");
    lblEmpresaEntrada = empresa(tsNotaEntrada, "lblEmpresaEntrada");
    campo(tsNotaEntrada, "edtCnpj", "CODIGO_FORNECEDOR", QStringLiteral("Fornecedor/Cliente"))->setProperty("saida", 1);
    // An edit created with false is read-only: le skips it, and its column changes only through
    // the code that completes the row.
    campo(tsNotaEntrada, "edtClienteFornecedor", "CLIENTE_FORNECEDOR", QString(), false);
    campo(tsNotaEntrada, "edtNumeroEntrada", "NUMERO_DOCUMENTO", QStringLiteral("Nº Nota"));
    campo(tsNotaEntrada, "edtSerieEntrada", "SERIE", QStringLiteral("Série"), false);
    campo(tsNotaEntrada, "edtEspecieEntrada", "ESPECIE", QStringLiteral("Espécie"), false);
    campo(tsNotaEntrada, "edtChaveEntrada", "CHAVE_ACESSO", QStringLiteral("Chave de Acesso"), false);
    campo(tsNotaEntrada, "edtDataEntrada", "DATA_ENTRADA", QStringLiteral("Data Entrada"), false);
    campo(tsNotaEntrada, "edtValorRateio", "VALOR_RATEIO", QStringLiteral("Valor Rateio"));

    tsNotaSaida = aba("tsNotaSaida", "Nota Saída");
    lblEmpresaSaida = empresa(tsNotaSaida, "lblEmpresaSaida");
    campo(tsNotaSaida, "edtRomaneio", "SEQUENCIAL_ROMANEIO", QStringLiteral("Romaneio"));
    // The same column appears on several tabs, here NUMERO_DOCUMENTO again. That is why m_edits is
    // keyed by tab and column, not by column alone.
    campo(tsNotaSaida, "edtNumeroSaida", "NUMERO_DOCUMENTO", QStringLiteral("Nº Nota"));
    campo(tsNotaSaida, "edtCliente", "CLIENTE_FORNECEDOR", QString(), false);
    campo(tsNotaSaida, "edtSerieSaida", "SERIE", QStringLiteral("Série"), false);
    campo(tsNotaSaida, "edtEspecieSaida", "ESPECIE", QStringLiteral("Espécie"), false);
    campo(tsNotaSaida, "edtChaveSaida", "CHAVE_ACESSO", QStringLiteral("Chave de Acesso"), false);

    tsRecebimento = aba("tsRecebimento", "Recebimento de Gado");
    lblEmpresaRecebimento = empresa(tsRecebimento, "lblEmpresaRecebimento");
    campo(tsRecebimento, "edtFornecedorRG", "CODIGO_FORNECEDOR", QStringLiteral("Fornecedor"));
    campo(tsRecebimento, "edtDescricaoFornecedor", "DESCRICAO_FORNECEDOR", QString(), false);
    campo(tsRecebimento, "edtNotaProdutor", "ID_NOTA_FISCAL_PRODUTOR", QStringLiteral("Nota"));
    campo(tsRecebimento, "edtDescricaoNota", "DESCRICAO_NOTA", QString(), false);
    campo(tsRecebimento, "edtRecebimento", "ID_RECEBIMENTO_GADO", QStringLiteral("Recebimento"));
    campo(tsRecebimento, "edtSerieProdutor", "SERIE", QStringLiteral("Série"), false);
    campo(tsRecebimento, "edtValor", "VALOR_TOTAL", QStringLiteral("Valor"), false);

    tsNotaProdutor = aba("tsNotaProdutor", "Nota Fiscal Produtor");
    // The model is chosen from its list; the edit behind it keeps the code for the row.
    cbModelo = forms::control<QComboBox>(tsNotaProdutor, "cbModelo", ui::ControlKind::None);
    // Each item carries the model's code as its data. mostra finds the item by that code, so the
    // order of the list is free.
    for (const ModeloOferecido &m : kModelosNotaProdutor)
        cbModelo->addItem(QString::fromUtf8(m.titulo), m.codigo);
    static_cast<QFormLayout *>(tsNotaProdutor->layout())->addRow(QStringLiteral("Modelo Documento Fiscal"), cbModelo);
    // Hidden but not read-only, so le still reads the model code from it, while focaPrimeiroEdit
    // passes over it.
    campo(tsNotaProdutor, "edtModelo", "NP_MODELO_DOCUMENTO_FISCAL", QString())->hide();
    campo(tsNotaProdutor, "edtEspecieNP", "ESPECIE", QStringLiteral("Espécie"), false);
    campo(tsNotaProdutor, "edtChaveNP", "CHAVE_ACESSO", QStringLiteral("Chave de Acesso"));
    campo(tsNotaProdutor, "edtNumeroNP", "NUMERO_DOCUMENTO", QStringLiteral(" Número"))->setMaxLength(9);
    campo(tsNotaProdutor, "edtSerieNP", "SERIE", QStringLiteral("Série / Sub-Série"));
    campo(tsNotaProdutor, "edtPecuarista", "CODIGO_ENTIDADE", QStringLiteral("Pecuarista"));
    campo(tsNotaProdutor, "edtNomePecuarista", "CLIENTE_FORNECEDOR", QString(), false);
    campo(tsNotaProdutor, "edtPropriedade", "NP_ID_PROPRIEDADE_RURAL", QStringLiteral("Propriedade Rural"));
    campo(tsNotaProdutor, "edtDescPropriedade", "DESC_PROPRIEDADE_RURAL", QString(), false);
    campo(tsNotaProdutor, "edtEmissaoNP", "DATA_EMISSAO", QStringLiteral("Data Emissão"));

    tsCte = aba("tsCte", "CT-e");
    campo(tsCte, "edtCte", "ID_CTE", QStringLiteral("CT-e"));
    campo(tsCte, "edtNumeroCte", "NUMERO_DOCUMENTO", QStringLiteral("Número Documento"), false);
    campo(tsCte, "edtEspecieCte", "ESPECIE", QStringLiteral("Espécie"), false);
    campo(tsCte, "edtSerieCte", "SERIE", QStringLiteral("Série"), false);
    campo(tsCte, "edtEmissaoCte", "DATA_EMISSAO", QStringLiteral("Data Emissão"), false);
    campo(tsCte, "edtChaveCte", "CHAVE_ACESSO", QStringLiteral("Chave de Acesso"), false);

    // Runs a method when its edit is finished. editingFinished can also come without a change of
    // text, for example on Enter, so handlers that would discard data ask mudou first.
    const auto sai = [this](const char *nome, void (TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::*f)()) {
        connect(findChild<QLineEdit *>(QString::fromLatin1(nome)), &QLineEdit::editingFinished, this, [this, f] { Guarded([&] { (this->*f)(); }); });
    };
    sai("edtCnpj", &TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::edtCnpjExit);
    sai("edtNumeroEntrada", &TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::edtNumeroEntradaExit);
    sai("edtRomaneio", &TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::edtRomaneioExit);
    sai("edtNumeroSaida", &TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::edtNumeroSaidaExit);
    sai("edtNotaProdutor", &TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::edtNotaProdutorExit);
    sai("edtCte", &TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::edtCteExit);
    sai("edtFornecedorRG", &TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::edtFornecedorExit);
    sai("edtRecebimento", &TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::edtRecebimentoExit);
    sai("edtModelo", &TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::edtModeloExit);
    sai("edtPecuarista", &TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::edtPecuaristaExit);
    sai("edtPropriedade", &TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::edtPropriedadeExit);
    // activated comes only from a choice by the user, not from the setCurrentIndex in mostra, so
    // showing a row does not start this handler. The code goes into the hidden edit first, because
    // edtModeloExit reads it from there through le.
    connect(cbModelo, &QComboBox::activated, this, [this](int i) {
        Guarded([&] {
            findChild<QLineEdit *>(QStringLiteral("edtModelo"))->setText(cbModelo->itemData(i).toString());
            edtModeloExit();
        });
    });
    // Connected only now because adding the first tab already changes the current one. From here
    // on, each change of tab discards the row, including the changes made by FormShow.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { limparCampos(); });
    const auto botao = [this](QWidget *aba, const char *nome, const char *dica, void (TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::*f)()) {
        auto *b = forms::control<QToolButton>(aba, nome, ui::ControlKind::TSpeedButton);
        b->setToolTip(QString::fromUtf8(dica));
        connect(b, &QToolButton::clicked, this, [this, f] { Guarded([&] { (this->*f)(); }); });
        return b;
    };
    b_pesquisaNotaEntrada = botao(tsNotaEntrada, "b_pesquisaNotaEntrada", "Pesquisa Notas de Entrada", &TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::b_pesquisaNotaEntradaClick);
    b_pesquisaCte = botao(tsCte, "b_pesquisaCte", "Pesquisa CT-e", &TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::b_pesquisaCteClick);
    using Self = TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo;
    b_pesquisaParceiro = botao(tsNotaEntrada, "b_pesquisaParceiro", "Pesquisa Fornecedores/Clientes", &Self::b_pesquisaParceiroClick);
    b_pesquisaRomaneio = botao(tsNotaSaida, "b_pesquisaRomaneio", "Pesquisa Romaneios", &Self::b_pesquisaRomaneioClick);
    b_pesquisaNotaSaida = botao(tsNotaSaida, "b_pesquisaNotaSaida", "Pesquisa Notas de Saída", &Self::b_pesquisaNotaSaidaClick);
    b_pesquisaFornecedor = botao(tsRecebimento, "b_pesquisaFornecedor", "Pesquisa Fornecedores", &Self::b_pesquisaFornecedorClick);
    b_pesquisaNotaProdutor = botao(tsRecebimento, "b_pesquisaNotaProdutor", "Pesquisa Notas de Produtor", &Self::b_pesquisaNotaProdutorClick);
    b_pesquisaRecebimento = botao(tsRecebimento, "b_pesquisaRecebimento", "Pesquisa Recebimentos", &Self::b_pesquisaRecebimentoClick);
    b_pesquisaPecuarista = botao(tsNotaProdutor, "b_pesquisaPecuarista", "Pesquisa Proprietários", &Self::b_pesquisaPecuaristaClick);
    b_pesquisaPropriedade = botao(tsNotaProdutor, "b_pesquisaPropriedade", "Pesquisa Propriedades Rurais", &Self::b_pesquisaPropriedadeClick);
    // F3 in a code edit presses its look-up button.
    for (const auto &[nome, b] : std::initializer_list<std::pair<const char *, QToolButton *>>{
             {"edtCnpj", b_pesquisaParceiro}, {"edtNumeroEntrada", b_pesquisaNotaEntrada}, {"edtRomaneio", b_pesquisaRomaneio},
             {"edtNumeroSaida", b_pesquisaNotaSaida}, {"edtFornecedorRG", b_pesquisaFornecedor}, {"edtNotaProdutor", b_pesquisaNotaProdutor},
             {"edtRecebimento", b_pesquisaRecebimento}, {"edtPecuarista", b_pesquisaPecuarista}, {"edtPropriedade", b_pesquisaPropriedade},
             {"edtCte", b_pesquisaCte}})
    {
        // The button beside its edit, on the edit's tab; its hint names what it looks for.
        QLineEdit *e = findChild<QLineEdit *>(QString::fromLatin1(nome));
        // The hint is taken before the button is placed beside its edit and set again afterwards
        // with the key added, so the final text does not depend on what addLookupBeside does to
        // it.
        const QString dica = b->toolTip();
        forms::addLookupBeside(static_cast<QFormLayout *>(b->parentWidget()->layout()), e, b);
        b->setToolTip(dica + QStringLiteral(" (F3)"));
    }
}

namespace {
// Opens the look-up as a local dialog and returns the value of the column named by p.resultado.
// The callers take a null answer as nothing chosen.
QVariant pesquisa(const PesquisaDocumento &p, QWidget *dono)
{
    forms::TF_PesquisaGlobal5 dialogo(dono);
    return dialogo.Open(p.sql, p.params, p.resultado, p.colunaPesquisa, 3, forms::pgWordSearch);
}
} // namespace

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::b_pesquisaNotaEntradaClick()
{
    // The supplier typed on the tab has to be in the row before the search is built, since it
    // narrows the list.
    le();
    const QVariant chave = pesquisa(pesquisaNotaEntradaReferenciada(m_nota, linha.value(QStringLiteral("CODIGO_FORNECEDOR")).toString()), this);
    if (chave.isNull()) {
        if (QLineEdit *e = edit(QStringLiteral("NUMERO_DOCUMENTO")))
            e->clear();
        return;
    }
    // The picked key is kept directly, without a search by number that could meet another invoice.
    // After mostra, the edit and the row hold the same number, so a later exit from the edit sees
    // no change and keeps this key.
    nota_entrada_relacionada = chave;
    preencheNotaEntrada(m_c, chave, linha);
    mostra();
}

// Both outcomes go through edtCteExit: a picked id fills the tab, and an empty edit clears what
// the CT-e before it had left.
void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::b_pesquisaCteClick()
{
    const QVariant id = pesquisa(pesquisaCte(m_c, m_nota), this);
    if (QLineEdit *e = edit(QStringLiteral("ID_CTE")))
        e->setText(id.isNull() ? QString() : id.toString());
    edtCteExit();
}

TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::~TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo()
{
    // The focus leaving an edit while the dialog goes runs no exit on a dialog already half gone.
    for (const auto &[chave, e] : m_edits)
        disconnect(e, nullptr, this, nullptr);
    // The tab widget can change its current page while its pages are being removed, which would
    // otherwise call limparCampos on a dialog that is going away.
    disconnect(PageControl1, nullptr, this, nullptr);
}

// Creates an edit, adds it to the tab's form and registers it under tab and column, such as
// "tsCte:SERIE". A column may appear once per tab: a second edit for it would replace the first in
// m_edits and no longer be read or shown.
QLineEdit *TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::campo(QWidget *aba, const char *nome, const char *coluna, const QString &rotulo, bool editavel)
{
    auto *e = forms::control<QLineEdit>(aba, nome, ui::ControlKind::None);
    e->setReadOnly(!editavel);
    e->setProperty("coluna", QString::fromLatin1(coluna));
    static_cast<QFormLayout *>(aba->layout())->addRow(rotulo, e);
    m_edits[aba->objectName() + QLatin1Char(':') + QString::fromLatin1(coluna)] = e;
    return e;
}

QWidget *TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::abaAtiva() const
{
    return PageControl1->currentWidget();
}

// Searches the active tab only: with the CT-e tab open, "SERIE" gives edtSerieCte. The result is
// null when that tab has no such column, so callers test it.
QLineEdit *TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::edit(const QString &coluna) const
{
    const auto f = m_edits.find(abaAtiva()->objectName() + QLatin1Char(':') + coluna);
    return f == m_edits.end() ? nullptr : f->second;
}

namespace {
// The access key is shown grouped; the row keeps only its digits and letters (the mask saves no literals).
const QString kMascaraChave = QString::fromLatin1(fiscal::MascaraChaveAcesso);
} // namespace

// An empty key stays empty instead of showing the bare separators of the mask.
QString chaveMostrada(const QString &digitos)
{
    return digitos.isEmpty() ? QString() : formats::FormatMaskText(kMascaraChave, digitos);
}

// Undoes chaveMostrada. Text with nothing left once the mask is removed becomes null, so an empty
// edit does not store an empty string.
QVariant chaveGuardada(const QString &mostrada)
{
    const QString chave = fiscal::documentoSemMascara(mostrada);
    return chave.isEmpty() ? QVariant() : QVariant(chave);
}

// The row's values into the active tab's edits, and back.
void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::mostra()
{
    // The map holds the edits of all tabs, so those of the others are skipped by prefix. The colon
    // ends the tab's name, so one name cannot match another that merely begins with it.
    for (const auto &[chave, e] : m_edits) {
        if (!chave.startsWith(abaAtiva()->objectName() + QLatin1Char(':')))
            continue;
        const QString coluna = e->property("coluna").toString();
        const QVariant v = linha.value(coluna);
        if (coluna == QLatin1String("CHAVE_ACESSO"))
            e->setText(chaveMostrada(v.toString()));
        else
            e->setText(v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime ? v.toDate().toString(QStringLiteral("dd/MM/yyyy")) : v.toString());
    }
    // A row without a model reads as 0. When no item carries the code, findData gives -1 and the
    // combo shows no selection.
    if (abaAtiva() == tsNotaProdutor)
        cbModelo->setCurrentIndex(cbModelo->findData(linha.value(QStringLiteral("NP_MODELO_DOCUMENTO_FISCAL")).toInt()));
}

// Copies what can be typed on the active tab into the row, with empty text as null. Read-only
// edits are left out because they show formatted text, such as a date, that would replace the real
// value in the row.
void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::le()
{
    for (const auto &[chave, e] : m_edits) {
        if (!chave.startsWith(abaAtiva()->objectName() + QLatin1Char(':')) || e->isReadOnly())
            continue;
        const QString coluna = e->property("coluna").toString();
        const QString t = e->text().trimmed();
        // The text is read as day, month, year, so 05/03/2024 becomes midnight of 5 March 2024.
        if (coluna == QLatin1String("DATA_EMISSAO"))
            linha[coluna] = t.isEmpty() ? QVariant() : QVariant(QDate::fromString(t, QStringLiteral("dd/MM/yyyy")).startOfDay());
        else if (coluna == QLatin1String("CHAVE_ACESSO"))
            linha[coluna] = chaveGuardada(t);
        else
            linha[coluna] = t.isEmpty() ? QVariant() : QVariant(t);
    }
}

// Chooses the visible tabs from the kind of document and then loads the row. The row handed in
// must be copied first and put back only after the last change of tab.
void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::FormShow()
{
    TF_DetailGrid5::FormShow();
    // Choosing the tab below empties the row (a change of tab starts a new document): the row handed in
    // is kept aside until then.
    const LinhaDocumento dada = linha;
    // The entry tab is both the tab for "NE" and the one that opens for an unknown kind, so "NE"
    // needs no branch below.
    QWidget *aba = tsNotaEntrada;
    const QString t = m_nota.tipoDocumentos;
    if (t == QLatin1String("NS"))
        aba = tsNotaSaida;
    else if (t == QLatin1String("RG"))
        aba = tsRecebimento;
    else if (t == QLatin1String("CT"))
        aba = tsCte;
    else if (t == QLatin1String("NP"))
        aba = tsNotaProdutor;
    // Another kind (none chosen yet) leaves the entry, exit and cattle-receipt tabs to choose from.
    const bool outroTipo = !QStringList{QStringLiteral("NE"), QStringLiteral("NS"), QStringLiteral("RG"), QStringLiteral("CT"), QStringLiteral("NP")}.contains(t);
    // With "CT" only the CT-e tab stays visible. With an empty kind outroTipo is true, so the
    // entry tab is joined by the exit and cattle-receipt tabs, and the other two stay hidden.
    for (QWidget *w : {tsNotaEntrada, tsNotaSaida, tsRecebimento, tsNotaProdutor, tsCte})
        PageControl1->setTabVisible(PageControl1->indexOf(w), w == aba || (outroTipo && (w == tsNotaSaida || w == tsRecebimento)));
    PageControl1->setCurrentWidget(aba);
    // A stored row handed in to be changed is shown as it is, with the documents it relates; a new row
    // starts empty.
    if (!dada.value(QStringLiteral("ID_NOTA_ENTRADA_DOCUMENTOS")).isNull()) {
        linha = dada;
        // grava takes the related invoices from these members, so they are loaded from the stored
        // row as well. They had been emptied by the change of tab.
        nota_entrada_relacionada = linha.value(QStringLiteral("NOTA_ENTRADA_RELACIONADA"));
        nota_saida_relacionada = linha.value(QStringLiteral("NOTA_SAIDA_RELACIONADA"));
        mostra();
    } else {
        // Needed although a change of tab empties the row too: when the tab was already the
        // current one, setCurrentWidget emits nothing.
        limparCampos();
    }
    // Comes after the row is settled, because it decides by the row's id whether the first values
    // of a new producer invoice apply.
    preparaAba();
    for (QLabel *l : {lblEmpresaEntrada, lblEmpresaSaida, lblEmpresaRecebimento})
        l->setText(m_nota.empresa);
    // The share of the invoice, label and edit, only under manual apportionment.
    if (QLineEdit *r = findChild<QLineEdit *>(QStringLiteral("edtValorRateio")))
        static_cast<QFormLayout *>(tsNotaEntrada->layout())->setRowVisible(r, m_nota.rateioManual == 1);
    // A new row starts in the tab's first edit; a stored one handed in to be changed keeps the focus where it is.
    if (dada.value(QStringLiteral("ID_NOTA_ENTRADA_DOCUMENTOS")).isNull())
        focaPrimeiroEdit();
}

// Prepares the producer invoice tab and does nothing on the others. FormShow and B_NovoClick call
// it after the row has been loaded or emptied.
void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::preparaAba()
{
    if (abaAtiva() != tsNotaProdutor)
        return;
    // A new producer invoice starts today, model 4, species "NFP".
    if (linha.value(QStringLiteral("ID_NOTA_ENTRADA_DOCUMENTOS")).isNull()) {
        // The date comes from the database server, so a wrong clock on the workstation does not
        // reach the document.
        linha[QStringLiteral("DATA_EMISSAO")] = m_c.serverDateTime();
        linha[QStringLiteral("NP_MODELO_DOCUMENTO_FISCAL")] = 4;
        linha[QStringLiteral("ESPECIE")] = QStringLiteral("NFP");
    }
    // Follows the defaults because it reads the model from the row, and it may replace the species
    // set above with the model's own.
    aplicaModelo();
    // Remembers the cattle owner the row starts with, as the value edtPecuaristaExit compares
    // against on the first change.
    vPecuaristaOld = linha.value(QStringLiteral("CODIGO_ENTIDADE"));
    mostra();
}

// The related keys have to go together with the row: grava would otherwise copy the invoice of the
// document before into the new one. The first values of a producer invoice are not set here, so
// preparaAba has to follow on that tab.
void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::limparCampos()
{
    linha.clear();
    nota_entrada_relacionada = QVariant();
    nota_saida_relacionada = QVariant();
    mostra();
}

// The change is tested before le, which copies the edit into the row and would make the two equal.
// Without a change the invoice already chosen stays.
void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::edtCnpjExit()
{
    if (!mudou("CODIGO_FORNECEDOR"))
        return;
    le();
    // Another partner: nothing of the invoice chosen before stays.
    for (const char *c : {"CLIENTE_FORNECEDOR", "NUMERO_DOCUMENTO", "SERIE", "ESPECIE", "CHAVE_ACESSO", "DATA_ENTRADA", "NOTA_ENTRADA_RELACIONADA", "TIPO"})
        linha.remove(QString::fromLatin1(c));
    nota_entrada_relacionada = QVariant();
    // The document number is looked up among customers and suppliers alike, since the partner of
    // an entry invoice can be either.
    const QString cgc = linha.value(QStringLiteral("CODIGO_FORNECEDOR")).toString();
    linha[QStringLiteral("CLIENTE_FORNECEDOR")] =
        cgc.isEmpty() ? QVariant()
                      : m_c.scalar(QStringLiteral("SELECT RAZAO_SOCIAL FROM KORVA_FIN.CLIENTE WHERE CGC = :C UNION SELECT RAZAO_SOCIAL FROM KORVA_MAT.FORNECEDOR WHERE CGC = :C"),
                                   {{QStringLiteral("C"), cgc}});
    mostra();
}

// Resolves a typed number to an entry invoice of the supplier in the row. An empty number counts
// as not found; in both cases the number itself is removed too, so the edit comes back empty.
void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::edtNumeroEntradaExit()
{
    if (!mudou("NUMERO_DOCUMENTO"))
        return;
    le();
    const QString numero = linha.value(QStringLiteral("NUMERO_DOCUMENTO")).toString();
    nota_entrada_relacionada = numero.isEmpty() ? QVariant()
                                                : buscaNotaEntrada(m_c, m_nota, linha.value(QStringLiteral("CODIGO_FORNECEDOR")).toString(), numero, QString(), QString());
    if (!nota_entrada_relacionada.isNull()) {
        preencheNotaEntrada(m_c, nota_entrada_relacionada, linha);
    } else {
        // Not found: the invoice related before does not stay behind a number that is no longer its own.
        for (const char *c : {"NUMERO_DOCUMENTO", "SERIE", "ESPECIE", "CHAVE_ACESSO", "DATA_ENTRADA", "NOTA_ENTRADA_RELACIONADA", "TIPO"})
            linha.remove(QString::fromLatin1(c));
    }
    mostra();
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::edtRomaneioExit()
{
    // Taken before le, which would hide the change. Unlike the other handlers this one goes on
    // without a change, because the romaneio is checked on each exit.
    const bool mudouRomaneio = mudou("SEQUENCIAL_ROMANEIO");
    le();
    if (mudouRomaneio) {
        for (const char *c : {"NUMERO_DOCUMENTO", "SERIE", "ESPECIE", "CHAVE_ACESSO", "CLIENTE_FORNECEDOR", "NOTA_SAIDA_RELACIONADA", "TIPO"})
            linha.remove(QString::fromLatin1(c));
        nota_saida_relacionada = QVariant();
        mostra();
    }
    const QVariant romaneio = linha.value(QStringLiteral("SEQUENCIAL_ROMANEIO"));
    if (romaneio.isNull())
        return;
    // An empty text means accepted; otherwise it is the reason shown to the user.
    const QString recusa = verificaRomaneio(m_c, m_nota, romaneio);
    if (!recusa.isEmpty()) {
        // The refused value leaves row and edit before the message opens. If the message takes the
        // focus and the exit runs again, it finds no romaneio and returns early.
        linha.remove(QStringLiteral("SEQUENCIAL_ROMANEIO"));
        mostra();
        MessageDlg(recusa, mtError, mbOK);
        Abort();
    }
}

// Unlike edtNumeroEntradaExit, this keeps the typed number when no invoice is found. The romaneio
// in the row, if there is one, takes part in the search.
void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::edtNumeroSaidaExit()
{
    if (!mudou("NUMERO_DOCUMENTO"))
        return;
    le();
    const QString numero = linha.value(QStringLiteral("NUMERO_DOCUMENTO")).toString();
    // A number that finds nothing keeps no output invoice chosen before: the save resolves what is typed.
    for (const char *c : {"SERIE", "ESPECIE", "CHAVE_ACESSO", "CLIENTE_FORNECEDOR", "NOTA_SAIDA_RELACIONADA", "TIPO"})
        linha.remove(QString::fromLatin1(c));
    nota_saida_relacionada = numero.isEmpty() ? QVariant() : buscaNotaSaida(m_c, m_nota, numero, linha.value(QStringLiteral("SEQUENCIAL_ROMANEIO")));
    if (!nota_saida_relacionada.isNull())
        preencheNotaSaida(m_c, nota_saida_relacionada, linha);
    mostra();
}

// Completes the row from the chosen producer invoice on each exit, with or without a change. With
// no key there is nothing to read, and the row is only shown again.
void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::edtNotaProdutorExit()
{
    le();
    if (!linha.value(QStringLiteral("ID_NOTA_FISCAL_PRODUTOR")).isNull())
        preencheNotaProdutor(m_c, linha.value(QStringLiteral("ID_NOTA_FISCAL_PRODUTOR")), linha);
    mostra();
}

// Fills the tab from the CT-e id. All the other edits of this tab are read-only, so le reads
// nothing but the id.
void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::edtCteExit()
{
    le();
    const QVariant cte = linha.value(QStringLiteral("ID_CTE"));
    if (cte.isNull()) {
        // Nothing of the CT-e chosen before stays on the tab.
        for (const char *c : {"NUMERO_DOCUMENTO", "SERIE", "ESPECIE", "CHAVE_ACESSO", "DATA_EMISSAO", "CLIENTE_FORNECEDOR", "TIPO"})
            linha.remove(QString::fromLatin1(c));
    } else {
        preencheCte(m_c, m_nota, cte, linha);
    }
    mostra();
}

// Tells whether the edit differs from the row, ignoring spaces at both ends: " 123 " against 123
// is no change, nor is an empty edit against null. It is meaningful only before le. It is false
// when the active tab lacks the column.
bool TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::mudou(const char *coluna) const
{
    const QLineEdit *e = edit(QString::fromLatin1(coluna));
    return e && e->text().trimmed() != linha.value(QString::fromLatin1(coluna)).toString().trimmed();
}

// Common path of the code look-ups: search, put the answer in the edit, then run that edit's exit.
// A cancelled search empties the edit, and the exit then handles an empty code.
void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::pesquisaPara(const char *coluna, const PesquisaDocumento &p,
                                                                       void (TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::*saida)())
{
    // Must stay before setText. Reading the edits after the answer is in place would make row and
    // edit equal, and an exit that asks mudou would then ignore the pick.
    le();
    const QVariant v = pesquisa(p, this);
    QLineEdit *e = edit(QString::fromLatin1(coluna));
    if (!e)
        return;
    // setText does not emit editingFinished, so the exit has to be called by hand in the next
    // line.
    e->setText(v.isNull() ? QString() : v.toString());
    (this->*saida)();
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::b_pesquisaParceiroClick()
{
    pesquisaPara("CODIGO_FORNECEDOR", pesquisaParceiroNota(), &TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::edtCnpjExit);
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::b_pesquisaRomaneioClick()
{
    pesquisaPara("SEQUENCIAL_ROMANEIO", pesquisaRomaneio(m_nota), &TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::edtRomaneioExit);
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::b_pesquisaNotaSaidaClick()
{
    // Brings a romaneio just typed into the row, since it limits the invoices offered.
    le();
    const QVariant chave = pesquisa(pesquisaNotaSaida(m_nota, linha.value(QStringLiteral("SEQUENCIAL_ROMANEIO"))), this);
    if (chave.isNull()) {
        if (QLineEdit *e = edit(QStringLiteral("NUMERO_DOCUMENTO")))
            e->clear();
        // The emptied number differs from the one in the row, so this exit drops the invoice
        // related before and its columns.
        edtNumeroSaidaExit();
        return;
    }
    // The look-up answers with the output invoice's key: it is read by that key.
    nota_saida_relacionada = chave;
    preencheNotaSaida(m_c, chave, linha);
    mostra();
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::b_pesquisaFornecedorClick()
{
    pesquisaPara("CODIGO_FORNECEDOR", pesquisaFornecedorRecebimento(), &TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::edtFornecedorExit);
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::b_pesquisaNotaProdutorClick()
{
    // pesquisaPara also calls le, but too late for this search: its arguments are built from the
    // row before the call begins.
    le();
    pesquisaPara("ID_NOTA_FISCAL_PRODUTOR",
                 pesquisaNotaProdutor(m_nota, linha.value(QStringLiteral("CODIGO_FORNECEDOR")), linha.value(QStringLiteral("ID_RECEBIMENTO_GADO"))),
                 &TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::edtNotaProdutorExit);
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::b_pesquisaRecebimentoClick()
{
    // Needed for the same reason as in b_pesquisaNotaProdutorClick: the producer invoice in the
    // row is an argument of the search.
    le();
    pesquisaPara("ID_RECEBIMENTO_GADO", pesquisaRecebimentoGado(linha.value(QStringLiteral("ID_NOTA_FISCAL_PRODUTOR"))),
                 &TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::edtRecebimentoExit);
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::b_pesquisaPecuaristaClick()
{
    pesquisaPara("CODIGO_ENTIDADE", pesquisaPecuarista(), &TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::edtPecuaristaExit);
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::b_pesquisaPropriedadeClick()
{
    // The owner's code has to be current in the row first, because only properties of that owner
    // are searched.
    le();
    pesquisaPara("NP_ID_PROPRIEDADE_RURAL", pesquisaPropriedadePecuarista(linha.value(QStringLiteral("CODIGO_ENTIDADE"))),
                 &TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::edtPropriedadeExit);
}

// The supplier is completed even when the code is empty, so preencheFornecedorRecebimento must
// cope with a null code in the row.
void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::edtFornecedorExit()
{
    le();
    preencheFornecedorRecebimento(m_c, linha);
    mostra();
}

// Only a receipt that is present is read; an emptied edit leaves the other columns of the row
// untouched.
void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::edtRecebimentoExit()
{
    le();
    const QVariant recebimento = linha.value(QStringLiteral("ID_RECEBIMENTO_GADO"));
    if (!recebimento.isNull())
        preencheRecebimento(m_c, recebimento, linha);
    mostra();
}

// Applies the rules of the chosen model to the row and to the key edit. It does not refresh the
// screen, so its callers end with mostra. A row without a model is looked up as model 0.
void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::aplicaModelo()
{
    const ModeloDocumento m = modeloDocumento(linha.value(QStringLiteral("NP_MODELO_DOCUMENTO_FISCAL")).toInt());
    // A model without a species of its own leaves the one already in the row.
    if (!m.especie.isEmpty())
        linha[QStringLiteral("ESPECIE")] = m.especie;
    // A model without an access key drops the one typed for another model. The edit turns
    // read-only below, so le does not bring the old text back before mostra clears it.
    if (!m.chave)
        linha.remove(QStringLiteral("CHAVE_ACESSO"));
    if (QLineEdit *chave = findChild<QLineEdit *>(QStringLiteral("edtChaveNP")))
        chave->setReadOnly(!m.chave);
}

// Called when a model is chosen in the combo. le picks the code up from the hidden edit,
// aplicaModelo adapts the row, and mostra shows the result.
void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::edtModeloExit()
{
    le();
    aplicaModelo();
    mostra();
    // Focus moves to the access key only for a model that has one; for the others that edit has
    // just become read-only.
    if (modeloDocumento(linha.value(QStringLiteral("NP_MODELO_DOCUMENTO_FISCAL")).toInt()).chave)
        if (QLineEdit *chave = findChild<QLineEdit *>(QStringLiteral("edtChaveNP")))
            chave->setFocus();
}

// Completes the owner and compares with the one before, which is why the old value is passed
// along.
void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::edtPecuaristaExit()
{
    le();
    const QString recusa = preenchePecuarista(m_c, linha, vPecuaristaOld);
    // Read back from the row and not from the edit, since preenchePecuarista can change the code.
    // It is updated before the message, so an exit caused by the message compares with the current
    // owner.
    vPecuaristaOld = linha.value(QStringLiteral("CODIGO_ENTIDADE"));
    mostra();
    if (!recusa.isEmpty()) {
        MessageDlg(recusa, mtInformation, mbOK);
        if (QLineEdit *e = edit(QStringLiteral("CODIGO_ENTIDADE")))
            e->setFocus();
    }
}

// Reads the edits first, so preenchePropriedade sees the property just typed and the owner on the
// same tab.
void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::edtPropriedadeExit()
{
    le();
    preenchePropriedade(m_c, linha);
    mostra();
}

// The dialog closes only after a successful save. A refusal leaves it open with what was typed.
void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::B_GravaClick()
{
    if (grava())
        accept();
}

// Saves and stays open for another document; after a refusal the row stays for correction.
// limparCampos comes before preparaAba, which would otherwise take a stored row's id as a sign
// that no first values are needed, and the focus comes last because aplicaModelo decides whether
// the key can be typed.
void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::B_NovoClick()
{
    if (!grava())
        return;
    // Stored: the tab starts a new document, the first edit focused.
    limparCampos();
    preparaAba();
    focaPrimeiroEdit();
}

// Walks the form's rows from the top to the first edit that can be typed in. On the entry tab the
// company label is passed over and edtCnpj gets the focus. On the producer tab the combo, the
// hidden model and the read-only species are skipped, which leads to the access key, or to the
// number when the model has no key.
void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::focaPrimeiroEdit()
{
    auto *form = static_cast<QFormLayout *>(abaAtiva()->layout());
    for (int i = 0; i < form->rowCount(); ++i) {
        QLayoutItem *campo = form->itemAt(i, QFormLayout::FieldRole);
        // A code edit sits in a row with its look-up button: the row's first widget.
        if (campo && campo->layout() && campo->layout()->count() > 0)
            campo = campo->layout()->itemAt(0);
        // The cast gives null for labels and combos, and the conditional covers a row that has no
        // field item.
        auto *e = qobject_cast<QLineEdit *>(campo ? campo->widget() : nullptr);
        if (e && !e->isReadOnly() && e->isEnabled() && !e->isHidden()) {
            e->setFocus();
            return;
        }
    }
}

// Stores the row and tells whether it was accepted. le runs first because a click on a button does
// not guarantee that the last edit's text has reached the row.
bool TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::grava()
{
    le();
    // Only a key that is set is copied. A null member does not erase a relation that the row
    // already carries.
    if (!nota_entrada_relacionada.isNull())
        linha[QStringLiteral("NOTA_ENTRADA_RELACIONADA")] = nota_entrada_relacionada;
    if (!nota_saida_relacionada.isNull())
        linha[QStringLiteral("NOTA_SAIDA_RELACIONADA")] = nota_saida_relacionada;
    try {
        // The count adds up over the documents stored one after another with B_NovoClick. It stays
        // unchanged when the save throws.
        gravadas += gravaDocumentoReferenciado(m_c, m_nota, linha);
    } catch (const RecusaDocumento &r) {
        // Only a refusal by the document's own rules becomes a message and false; other exceptions
        // pass on to the caller.
        MessageDlg(r.mensagem, mtInformation, mbOK);
        return false;
    }
    return true;
}

} // namespace korva::items
