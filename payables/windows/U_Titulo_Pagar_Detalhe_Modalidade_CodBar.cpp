// The modality editor's codes: the boleto pages' supplier bank and bar-code type with their look-ups, the
// clear buttons and layout groups, and the bills-and-taxes pages with the collection bar code and its blocks; the
// reader's lamps.

#include "payables/windows/U_Titulo_Pagar_Detalhe_Modalidade.h"

#include "forms/kit/FormKit.h"
#include "forms/kit/ModuleApplication.h"
#include "payables/core/CodigoBarras.h"
#include "payables/core/LeitorCodBar.h"
#include "payables/core/TipoCodBar.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/ui/ControlKind.h"
#include "platform/ui/DataControls.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QToolButton>
#include <QVBoxLayout>

namespace korva::payables {

using namespace korva;

namespace {

// The tables below keep control names as plain char literals; each look-up or comparison by name
// turns them into a QString here. A null pointer gives a null QString, so optional names are
// tested before they are passed in.
QString latin(const char *s)
{
    return QString::fromLatin1(s);
}

// The reader's lamps: each on its page, beside its label, which tells whether the reader is connected.
struct LampadaLeitor
{
    // Object names, not pointers: montaLampadas creates the lamp and the label under these names
    // and atualizaLampadas finds them again by the same names, so no widget pointers have to be
    // kept between the two.
    const char *lampada;
    const char *folha;
    const char *rotulo;
};

// One row per reader sheet. Both lamp methods walk this table, so a new sheet needs only a row
// here. The lamp and label names must differ from those of other controls, because they are
// searched for by name alone.
const LampadaLeitor kLampadas[] = {
    {"ComLed1", "TabSheet_terceiro", "lblCodBarBrd"},
    {"ComLed2", "TabSheet2", "lblCodBarHSBC"},
    {"ComLed3", "TabDupBancariaBB", "lblCodBarBrasil"},
    {"ComLed4", "TabDupBancariaReal", "lblCodBarraReal"},
    {"ComLed5", "TabDupBancariaUnb", "lblCodBarraUnb"},
    {"ComLed6", "TabDupBancariaCtb", "lblCodBarraCtb"},
    {"ComLed7", "TabDupBancariaItau", "lblCodBarraItau"},
    {"ComLed8", "TabDupBancariaSantander", "lblCodBarraSantander"},
    {"ComLed9", "TabDupBancariaBradesco", "Label235"},
    {"ComLed10", "TabContasTributosComCodigoBarras", "Label263"},
    {"ComLed11", "TabContasTributosComCodigoBarrasSantander", "Label269"},
    {"ComLed12", "tabSofisaTT", "lblSofisaLeitorCodBarraDesativado"},
    {"ComLed13", "tabBanrisulTT", "lblBanrisulLeitorCodBarraDesativado"},
    {"ComLed14", "tabSafraTitulo", "lblSafraLeitorCodBarraDesativado"},
    {"ComLedSicoob", "TbSDupBancariaSicoob", "LblCodBarSicoob"},
    {"ComLedCtoSicoob", "TbSContasTributosComCodigoBarrasSicoob", "LblCodBarCtoSicoob"},
};

// A boleto page's supplier bank and bar-code type: the edits, their look-up buttons and labels; whether a
// failing name look-up is told (else swallowed); the code edit, its clear button, its layout group and the
// group's caption label.
struct BoletoPagina
{
    // Name of the tab page. montaCodBar skips the whole row when the window has no such page, and
    // a few page-specific rules compare against this name.
    const char *aba;
    const char *banco;
    const char *botaoBanco;
    const char *nomeBanco;
    const char *tipo;
    const char *botaoTipo;
    const char *nomeTipo;
    // Decides what the catch blocks of BancoBoletoExit and TipoCodBarExit do: true rethrows the
    // failure to the caller, false drops it and goes on to rebuild the grid.
    // PreselecionaTipoCodBar does not consult it and swallows the failure for every page.
    bool informaFalha;
    // The code edit is not created by montaCodBar. Its name serves to find the row from the edit,
    // as exigeBancoFornecedor and PreselecionaTipoCodBar do, and to find the edit when its clear
    // button is pressed.
    const char *codigo;
    // May be null, as in the TabBradesco row: that page then gets no clear button, and
    // boletoPorControle passes over the empty entry.
    const char *limpa;
    // Prefix of the two radio buttons' names: ".0" is the bar code and ".1" the typed line, so
    // "rgTipoLayoutBB" leads to "rgTipoLayoutBB.0" and "rgTipoLayoutBB.1". The buttons must exist
    // before montaCodBar runs, otherwise nothing is connected to them.
    const char *leiaute;
    const char *legenda;
};

// Edit and button names must stay unique over the whole table, because boletoPorControle returns
// the first row that holds the name. A name repeated in a later row would act on the earlier page.
const BoletoPagina kBoletos[] = {
    {"TabBrasil", "dbtCodBancoFornBB", "psqBancoBB", "lblBancoForn", "dbtTipoCodBarBB", "psqTipoCodBarBB", "lblTipoCodBarBB", false, "edtCodBarBB",
     "btnApagaCodBarBB", "rgTipoLayoutBB", "lblCodBarBB"},
    {"TabHSBC", "DBEdit13", "SpeedButton10", "Label21", "dbtTipoCodBarHSBC", "psqTipoCodBarHSBC", "lblTipoCodBarHSBC", false, "edtCodBarHSBC",
     "SpeedButton12", "rgTipoLayoutHSBC", "Label20"},
    {"TabReal", "dbtCodBancoFornReal", "psqBancoReal", "lblBancoFornReal", "dbtTipoCodBarReal", "psqTipoCodBarReal", "lblTipoCodBarReal", false,
     "edtCodBarReal", "SpeedButton16", "rgTipoLayoutReal", "lblCodBarReal"},
    {"TabUnibanco", "dbtCodBancoFornUnb", "psqBancoUnb", "lblBancoFornUnb", "dbtTipoCodBarUnb", "psqTipoCodBarUnb", "lblTipoCodBarUnb", false,
     "edtCodBarUnb", "SpeedButton18", "rgTipoLayoutUnb", "lblCodBarUnb"},
    {"TabCitibank", "dbtCodBancoFornCtb", "psqBancoCtb", "lblBancoFornCtb", "dbtTipoCodBarCtb", "psqTipoCodBarCtb", "lblTipoCodBarCtb", false,
     "edtCodBarCtb", "SpeedButton20", "rgTipoLayoutCtb", "lblCodBarCtb"},
    {"TabItau", "dbtCodBancoFornItau", "psqBancoItau", "lblBancoFornItau", "dbtTipoCodBarItau", "psqTipoCodBarItau", "lblTipoCodBarItau", false,
     "edtCodBarItau", "SpeedButton22", "rgTipoLayoutItau", "lblCodBarItau"},
    {"TabSantander", "dbtCodBancoFornSantander", "psqBancoSantander", "lblBancoFornSantander", "dbtTipoCodBarSantander", "psqTipoCodBarSantander",
     "lblTipoCodBarSantander", false, "edtCodBarSantander", "SpeedButton23", "rgTipoLayoutSantander", "lblCodBarSantander"},
    {"TabBradescoCNAB240", "dbtCodBancoFornBradesco", "psqBancoBradesco1", "lblBancoFornBradesco", "dbtTipoCodBarBradesco", "psqTipoCodBarbradesco",
     "lblTipoCodBarBradesco", false, "edtCodBarBradesco", "SpeedButton26", "rgTipoLayoutBradesco", "Label230"},
    {"TabBradesco", "edBanco", "B_Banco_Pagfor", "lbbanco", "dbtTipoCodBar", "psqTipoCodBar", "lblTipoCodBar", false, "ed_Codigo_Barra", nullptr,
     "rg_Linha_Barra", "lb_Linha_Barra"},
    {"TbSSicoob", "DBEdtCodBancoFornSicoob", "SpBBancoFornSicoob", "LblBancoFornSicoob", "DBEdTipoCodBarSicoob", "SpBTipoCodigoBarraSicoob",
     "LblTipoCodigoBarraSicoob", true, "EdtCodBarraSicoob", "SpBCodigoBarraSicoob", "RdGTipoLayoutSicoob", "Label296"},
    {"tabSofisa", "edtSofisaBancoFornecedorTT", "btnSofisaBancoTT", "LblBancoFornSofisa", "edtSofisaTipoCodBarraTT", "btnSofisaTipoCodigoBarra",
     "LblTipoCodigoBarraSofisa", true, "edtSofisaCodBarraTT", "btnSofisaCodBarraLimpa", "rgpSofisaTipoLayout", "lblSofisaCodBarras"},
    {"tabSafra", "edtSafraBancoFornecedorTT", "btnSafraBancoTT", "LblBancoFornSafra", "edtSafraTipoCodBarraTT", "btnSafraTipoCodigoBarra",
     "LblTipoCodigoBarraSafra", true, "edtSafraCodBarraTT", "btnSafraCodBarraLimpa", "rgpSafraTipoLayout", "lblSafraCodBarras"},
    {"tabBanrisul", "edtBanrisulBancoFornecedorTT", "btnBanrisulBancoTT", "LblBancoFornBanrisul", "edtBanrisulTipoCodBarraTT",
     "btnBanrisulTipoCodigoBarra", "LblTipoCodigoBarraBanrisul", true, "edtBanrisulCodBarraTT", "btnBanrisulCodBarraLimpa", "rgpBanrisulTipoLayout",
     "lblBanrisulCodBarras"},
};

// A bills-and-taxes page: its bank, the bar-code edit (the page's second code edit), the four block edits,
// the layout group, the due-date and value edits and the clear buttons of the code and of the blocks.
struct TributoPagina
{
    const char *aba;
    // Key of tributoDoBanco. The exit handlers carry this number rather than a page name, and some
    // rules test it directly: 33 also fills the document value, 637 and 41 move the focus
    // differently after a refused block.
    int banco;
    const char *codigo;
    // In order, counted from 0 here but from 1 in the row's fields: blocos[0] is bound to
    // LINHA_DIGITAVEL_BLOCO1 and blocos[3] to LINHA_DIGITAVEL_BLOCO4.
    const char *blocos[4];
    const char *leiaute;
    const char *vencimento;
    const char *valor;
    // Null in the row of bank 756, which has a clear button for the blocks alone. Code that
    // compares or converts this name has to test it first.
    const char *limpaCodigo;
    const char *limpaBlocos;
};

// At most one row per bank, since tributoDoBanco stops at the first match. The table order has no
// other effect.
const TributoPagina kTributos[] = {
    {"TabSantander", 33, "edtCodBarraSantanderCtaTriComCodigoBarra",
     {"edtLinDig1SantanderCtaTriComCodigoBarra", "edtLinDig2SantanderCtaTriComCodigoBarra", "edtLinDig3SantanderCtaTriComCodigoBarra",
      "edtLinDig4SantanderCtaTriComCodigoBarra"},
     "rgTipoLayoutSantanderCtaTriComCodigoBarra", "edtDataVencimentoSantanderCtaTriComCodigoBarra", "edtValorSantanderCtaTriComCodigoBarra",
     "SpeedButton24", "SpeedButton28"},
    {"tabBanrisul", 41, "EdtCodBarraBanrisulCtaTriComCodigoBarra",
     {"EdtLinDig1BanrisulCtaTriComCodigoBarra", "edtLinDig2BanrisulCtaTriComCodigoBarra", "edtLinDig3BanrisulCtaTriComCodigoBarra",
      "edtLinDig4BanrisulCtaTriComCodigoBarra"},
     "RdGTipoLayoutTributosBanrisul", "edtDataVencimentoBanrisulCtaTriComCodigoBarra", "edtValorBanrisulCtaTriComCodigoBarra", "SpeedButton39",
     "btnBanrisulCodBrrasLimpaLinhaDigitavel"},
    {"TabBradescoCNAB240", 237, "edtCodBarraBradescoCtaTriComCodigoBarra",
     {"edtLinDig1BradescoCtaTriComCodigoBarra", "edtLinDig2BradescoCtaTriComCodigoBarra", "edtLinDig3BradescoCtaTriComCodigoBarra",
      "edtLinDig4BradescoCtaTriComCodigoBarra"},
     "rgTipoLayoutBradescoCtaTriComCodigoBarra", "edtDataVencimentoCtaTriComCodigoBarra", "edtValorCtaTriComCodigoBarra", "SpeedButton27",
     "SpeedButton13"},
    {"tabSofisa", 637, "EdtCodBarraSofisaCtaTriComCodigoBarra",
     {"EdtLinDig1SofisaCtaTriComCodigoBarra", "EdtLinDig2SofisaCtaTriComCodigoBarra", "EdtLinDig3SofisaCtaTriComCodigoBarra",
      "EdtLinDig4SofisaCtaTriComCodigoBarra"},
     "RdGTipoLayoutTributosSofisa", "EdtDataVencimentoSofisaCtaTriComCodigoBarra", "edtValorSofisaCtaTriComCodigoBarra", "SpeedButton30",
     "btnSofisaCodBrrasLimpaLinhaDigitavel"},
    {"TbSSicoob", 756, "EdtCodBarraSicoobCtaTriComCodigoBarra",
     {"EdtLinDig1SicoobCtaTriComCodigoBarra", "EdtLinDig2SicoobCtaTriComCodigoBarra", "EdtLinDig3SicoobCtaTriComCodigoBarra",
      "EdtLinDig4SicoobCtaTriComCodigoBarra"},
     "RdGTipoLayoutTributosSicoob", "EdtDataVencimentoSicoobCtaTriComCodigoBarra", "edtValorSicoobCtaTriComCodigoBarra", nullptr, "SpeedButton32"},
};

// Finds the page from whichever control raised the event: bank edit, type edit, either look-up
// button, code edit or clear button. "SpeedButton16", for example, leads to the TabReal row.
// Labels, layout groups and tab names are not searched. The result points into the static table,
// so it stays valid and must not be freed; null means the control belongs to no boleto page.
const BoletoPagina *boletoPorControle(const QString &nome)
{
    for (const BoletoPagina &p : kBoletos)
        for (const char *c : {p.banco, p.botaoBanco, p.tipo, p.botaoTipo, p.codigo, p.limpa})
            if (c && nome == latin(c))
                return &p;
    return nullptr;
}

// Null means that the bank has no bills-and-taxes page; callers take that as nothing to check or
// adjust, not as an error.
const TributoPagina *tributoDoBanco(int banco)
{
    for (const TributoPagina &p : kTributos)
        if (p.banco == banco)
            return &p;
    return nullptr;
}

// A row of the page's own controls, below what the page already holds.
QHBoxLayout *novaLinha(QWidget *aba)
{
    auto *linha = new QHBoxLayout;
    // addLayout hands the row over to the page's layout, which then owns and places it. The
    // widgets added later still need the page as their parent.
    if (auto *vertical = qobject_cast<QBoxLayout *>(aba->layout()))
        vertical->addLayout(linha);
    return linha;
}

// A layout group with its two items "Código de Barra" (.0, chosen) and "Linha Digitável" (.1).
QGroupBox *grupoLeiaute(QWidget *aba, const char *nome)
{
    auto *grupo = forms::control<QGroupBox>(aba, nome, ui::ControlKind::None, QStringLiteral("Tipo Lay-Out"));
    auto *l = new QHBoxLayout(grupo);
    // Kept as a byte array so that the item suffix can be joined to it. The joined name is a
    // temporary that lives until the end of the call it is passed to, so the pointer must not be
    // stored beyond that.
    const QByteArray n(nome);
    auto *barra = forms::control<QRadioButton>(grupo, QByteArray(n + ".0").constData(), ui::ControlKind::None, QStringLiteral("Código de Barra"));
    auto *linha = forms::control<QRadioButton>(grupo, QByteArray(n + ".1").constData(), ui::ControlKind::None, QStringLiteral("Linha Digitável"));
    l->addWidget(barra);
    l->addWidget(linha);
    // Chosen before montaCodBar connects the toggled signal, so building the page does not run the
    // layout handler.
    barra->setChecked(true);
    return grupo;
}

// The reader's set-up: its port (the ports the machine has are offered, any name may be typed), rate, data
// bits, parity, stop bits and flow control, started from the port's settings.
class DialogoLeitor : public QDialog
{
public:
    // Fills each list first and selects the current setting afterwards, because a selection made
    // on an empty list would find nothing. The dialog changes no setting itself: the caller reads
    // the choices through configuracao once it is accepted.
    DialogoLeitor(QWidget *dono, const ConfiguracaoLeitor &c) : QDialog(dono)
    {
        setObjectName(QStringLiteral("F_Configura_Leitor"));
        setWindowTitle(QStringLiteral("Leitor CodBar"));
        setModal(true);
        auto *form = new QFormLayout(this);
        m_porta = lista("cbPortaLeitor");
        m_porta->setEditable(true);
        for (const QSerialPortInfo &p : QSerialPortInfo::availablePorts())
            m_porta->addItem(p.portName());
        // On an editable list this sets the text even when no item matches, so a configured port
        // that is unplugged at the moment is still shown and survives an OK.
        m_porta->setCurrentText(c.porta);
        // The same settings in the text form that the parity, stop-bit and flow lists use, so that
        // they can be selected by their text below.
        const ParametroLeitor atual = ParametroDaConfiguracao(c);
        m_velocidade = lista("cbVelocidadeLeitor");
        // The number goes in twice, as text to show and as item data. Selection and reading back
        // use the data, so no text has to be parsed.
        for (int v : VelocidadesLeitor())
            m_velocidade->addItem(QString::number(v), v);
        m_dados = lista("cbBitsDadosLeitor");
        for (int b : BitsDadosLeitor())
            m_dados->addItem(QString::number(b), b);
        m_paridade = lista("cbParidadeLeitor");
        m_paridade->addItems(ParidadesLeitor());
        m_parada = lista("cbBitsParadaLeitor");
        m_parada->addItems(ParadasLeitor());
        m_fluxo = lista("cbFluxoLeitor");
        m_fluxo->addItems(FluxosLeitor());
        // findData gives -1 for a rate that is not in the list, which leaves the list without a
        // choice. currentData is then an invalid QVariant, and configuracao passes that on as it
        // is.
        m_velocidade->setCurrentIndex(m_velocidade->findData(c.velocidade));
        m_dados->setCurrentIndex(m_dados->findData(c.bitsDados));
        m_paridade->setCurrentText(atual.paridade.toString());
        m_parada->setCurrentText(atual.bitsParada.toString());
        m_fluxo->setCurrentText(atual.controleFluxo.toString());
        form->addRow(QStringLiteral("Porta"), m_porta);
        form->addRow(QStringLiteral("Velocidade"), m_velocidade);
        form->addRow(QStringLiteral("Bits de Dados"), m_dados);
        form->addRow(QStringLiteral("Paridade"), m_paridade);
        form->addRow(QStringLiteral("Bits de Parada"), m_parada);
        form->addRow(QStringLiteral("Controle de Fluxo"), m_fluxo);
        auto *botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        botoes->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("B_OK"));
        botoes->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("B_Cancela"));
        connect(botoes, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
        form->addRow(botoes);
    }
    // The choices read as the station's settings are: what they cannot hold keeps `anterior`.
    ConfiguracaoLeitor configuracao(const ConfiguracaoLeitor &anterior) const
    {
        // The values are matched by position: port, rate, data bits, stop bits, parity, flow
        // control. Stop bits come before parity here, unlike in the form, and both are texts, so
        // swapping them would still compile.
        return AplicaParametroLeitor(ParametroLeitor{m_porta->currentText().trimmed(), m_velocidade->currentData(), m_dados->currentData(),
                                                     m_parada->currentText(), m_paridade->currentText(), m_fluxo->currentText()},
                                     anterior);
    }

private:
    QComboBox *lista(const char *nome)
    {
        auto *c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(nome));
        return c;
    }
    QComboBox *m_porta, *m_velocidade, *m_dados, *m_paridade, *m_parada, *m_fluxo;
};

} // namespace

// Adds the controls to pages that already exist, so it must run after the tab pages, the tax
// pages' code edits and the boleto layout groups have been made; pages it cannot find are left
// out. The other methods look these controls up by name, several without a null test, and
// therefore depend on this having run.
void TF_Titulo_Pagar_Detalhe_Modalidade::montaCodBar()
{
    dataset::DataSource *ds = m_detalhe->DS_Titulo_Modalidade;
    // An edit bound to a field of the current modality row. What is typed in it reaches the row
    // through the data source, which is why the exit handlers read the row's fields more often
    // than the edit's text.
    const auto edit = [&](QWidget *aba, const char *nome, const char *campo) {
        auto *e = forms::control<ui::DBEdit>(aba, nome, ui::ControlKind::None);
        e->SetDataSource(ds);
        e->SetDataField(latin(campo));
        return e;
    };
    const auto botao = [&](QWidget *aba, const char *nome, const QString &texto) {
        // A button of that name already in the window is reused and only gets a new caption.
        // Creating a second one would make the look-up by name ambiguous.
        auto *b = controle<QToolButton>(latin(nome));
        if (!b)
            b = forms::control<QToolButton>(aba, nome, ui::ControlKind::TSpeedButton);
        b->setText(texto);
        return b;
    };
    for (const BoletoPagina &p : kBoletos) {
        QWidget *aba = controle(latin(p.aba));
        if (!aba)
            continue;
        QHBoxLayout *linha = novaLinha(aba);
        auto *banco = edit(aba, p.banco, "CODIGO_BANCO_FORNECEDOR");
        auto *botaoBanco = botao(aba, p.botaoBanco, QStringLiteral("..."));
        botaoBanco->setToolTip(QStringLiteral("Pesquisa Banco"));
        banco->SetLookupButton(botaoBanco);
        auto *tipo = edit(aba, p.tipo, "ID_TIPO_CODBAR");
        auto *botaoTipo = botao(aba, p.botaoTipo, QStringLiteral("..."));
        botaoTipo->setToolTip(QStringLiteral("Pesquisa Banco"));
        // SICOOB's type has no F3 of its own.
        if (qstrcmp(p.tipo, "DBEdTipoCodBarSicoob") != 0)
            tipo->SetLookupButton(botaoTipo);
        // The element type is spelled out because the entries are of different widget classes and
        // the list could not be deduced otherwise. Its order is the order on screen.
        for (QWidget *w : std::initializer_list<QWidget *>{new QLabel(QStringLiteral("Banco"), aba), banco, botaoBanco,
                                                           forms::control<QLabel>(aba, p.nomeBanco, ui::ControlKind::None), new QLabel(QStringLiteral("Tipo"), aba),
                                                           tipo, botaoTipo, forms::control<QLabel>(aba, p.nomeTipo, ui::ControlKind::None)})
            linha->addWidget(w);
        // Copied into strings because the handlers outlive this loop; they capture the names by
        // value and find the row again through boletoPorControle.
        const QString nomeBanco = latin(p.banco), nomeTipo = latin(p.tipo);
        // The handler drops the returned bool. A missing bank is reported and focused inside the
        // method itself, so the result matters only to callers that must stop on it.
        banco->OnExit = [this, nomeBanco](QObject *) { BancoBoletoExit(nomeBanco); };
        tipo->OnExit = [this, nomeTipo](QObject *) { TipoCodBarExit(nomeTipo); };
        const QString b1 = latin(p.botaoBanco), b2 = latin(p.botaoTipo);
        connect(botaoBanco, &QToolButton::clicked, this, [this, b1] { forms::guarded([this, b1] { PesquisaBancoBoleto(b1); }); });
        connect(botaoTipo, &QToolButton::clicked, this, [this, b2] { forms::guarded([this, b2] { PesquisaTipoCodBar(b2); }); });
        // HSBC's boleto page has its own "Cadastrar Bancos".
        if (latin(p.aba) == QLatin1String("TabHSBC")) {
            auto *cadastro = botao(aba, "SpeedButton11", QStringLiteral("Cadastrar Bancos"));
            cadastro->setToolTip(QStringLiteral("Cadastrar Bancos"));
            linha->addWidget(cadastro);
            connect(cadastro, &QToolButton::clicked, this, [this] { forms::guarded([this] { cadBancoClick(); }); });
        }
        if (p.limpa) {
            const QString l = latin(p.limpa);
            auto *limpa = botao(aba, p.limpa, QStringLiteral("Limpar"));
            linha->addWidget(limpa);
            connect(limpa, &QToolButton::clicked, this, [this, l] { forms::guarded([this, l] { LimpaCodigoBoleto(l); }); });
        }
        // The layout group's choice shows in its caption label and rebuilds the field grid.
        auto *legenda = controle<QLabel>(latin(p.legenda));
        // A caption label that the page already has is taken over and placed in this row;
        // otherwise one is created with the text of the default layout.
        if (!legenda)
            legenda = forms::control<QLabel>(aba, p.legenda, ui::ControlKind::None, QStringLiteral("Código de Barra"));
        linha->addWidget(legenda);
        // The old Bradesco page runs its supplier bank's exit instead when a bank is given (it rebuilds the grid too).
        const bool pelaSaidaDoBanco = latin(p.aba) == QLatin1String("TabBradesco");
        for (const char *item : {".0", ".1"})
            if (auto *r = controle<QRadioButton>(latin(p.leiaute) + latin(item)))
                connect(r, &QRadioButton::toggled, this, [this, r, legenda, pelaSaidaDoBanco, nomeBanco](bool marcado) {
                    // A change of layout fires toggled on both radio buttons, once off and once
                    // on. Acting only on the one that became checked gives one rebuild for each
                    // change.
                    if (!marcado)
                        return;
                    legenda->setText(r->text());
                    // While a row is being shown the caption may follow, but the grid must not be
                    // rebuilt from here, since the choice did not come from the user.
                    if (m_mostrando)
                        return;
                    forms::guarded([this, pelaSaidaDoBanco, nomeBanco] {
                        // MainTable is tested before the row is touched. The explicit this-> is
                        // needed because the local layout variable linha hides the method of the
                        // same name.
                        if (pelaSaidaDoBanco && MainTable && !this->linha().FieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR")).AsString().trimmed().isEmpty())
                            BancoBoletoExit(nomeBanco);
                        else
                            CarregaCamposBoleto();
                    });
                });
    }

    for (const TributoPagina &p : kTributos) {
        QWidget *aba = controle(latin(p.aba));
        auto *codigo = controle<QLineEdit>(latin(p.codigo));
        if (!aba || !codigo)
            continue;
        // The collection code is decoded on leaving it, never as a boleto.
        disconnect(codigo, nullptr, this, nullptr);
        const int banco = p.banco;
        connect(codigo, &QLineEdit::editingFinished, this, [this, codigo, banco] {
            // editingFinished also fires on Enter while the edit keeps the focus. The test lets
            // the decoding run only when the edit has really been left.
            if (!codigo->hasFocus())
                forms::guarded([this, banco] { ContaTributoExit(banco); });
        });
        QHBoxLayout *linha = novaLinha(aba);
        QGroupBox *grupo = grupoLeiaute(aba, p.leiaute);
        linha->addWidget(grupo);
        for (int i = 0; i < 4; ++i) {
            // Field names count from 1 and i from 0. The temporary behind constData lives until
            // the call ends, which is enough because edit converts the name to a QString at once.
            auto *bloco = edit(aba, p.blocos[i], QStringLiteral("LINHA_DIGITAVEL_BLOCO%1").arg(i + 1).toLatin1().constData());
            bloco->setMaxLength(12);
            // The handler passes the zero-based index on, which is what BlocoLinhaDigitavelExit
            // uses to pick the block out of its list.
            bloco->OnExit = [this, banco, i](QObject *) { BlocoLinhaDigitavelExit(banco, i); };
            linha->addWidget(bloco);
        }
        linha->addWidget(edit(aba, p.vencimento, "DATA_VENCIMENTO_BOLETO"));
        linha->addWidget(edit(aba, p.valor, "VALOR"));
        // Sofisa's code has a second clear button that does what the first does.
        const bool sofisa = banco == 637;
        // Null entries stand for buttons the bank does not have and are skipped. For bank 756 only
        // the blocks' button remains; bank 637 gets three.
        for (const char *b : {p.limpaCodigo, p.limpaBlocos, sofisa ? "btnCodBarraSofisaCtaTriComCodigoBarra" : nullptr}) {
            if (!b)
                continue;
            auto *limpa = botao(aba, b, QStringLiteral("Limpar"));
            linha->addWidget(limpa);
            // Each button sends one of the two names that LimpaContaTributo knows. The extra
            // button of bank 637 is not in the table, so it sends "SpeedButton30", the name of the
            // first one. The comparison is of pointers, which works because b was copied from the
            // same row.
            const QString n = latin(b == p.limpaBlocos ? p.limpaBlocos : p.limpaCodigo);
            connect(limpa, &QToolButton::clicked, this, [this, n] { forms::guarded([this, n] { LimpaContaTributo(n); }); });
        }
        auto *barra = grupo->findChild<QRadioButton *>(latin(p.leiaute) + QStringLiteral(".0"));
        // One connection is enough for both choices: the bar-code item fires when it is switched
        // on and again when it is switched off, and its state then gives "B" or "L".
        connect(barra, &QRadioButton::toggled, this, [this, barra] {
            if (!m_mostrando)
                forms::guarded([this, barra] { AjustaLayoutContaTributo(barra->isChecked() ? QStringLiteral("B") : QStringLiteral("L")); });
        });
    }
}

// Brings the controls back to the state of a newly shown row. The looked-up names are cleared
// because they belong to the row shown before, and each layout caption returns to the bar code.
void TF_Titulo_Pagar_Detalhe_Modalidade::mostraCodBar()
{
    for (const BoletoPagina &p : kBoletos) {
        for (const char *l : {p.nomeBanco, p.nomeTipo})
            if (auto *label = controle<QLabel>(latin(l)))
                label->clear();
        if (auto *legenda = controle<QLabel>(latin(p.legenda)))
            legenda->setText(QStringLiteral("Código de Barra"));
    }
    const QString codigo = linha().FieldByName(QStringLiteral("CODIGO_BARRA_BOLETO")).AsString();
    for (const TributoPagina &p : kTributos) {
        // Every tax page gets the code, whichever bank is current. setText does not fire
        // editingFinished, so showing a stored code neither decodes it nor writes to the row.
        if (auto *e = controle<QLineEdit>(latin(p.codigo)))
            e->setText(codigo);
        if (auto *r = controle<QRadioButton>(latin(p.leiaute) + QStringLiteral(".0"))) {
            // Without the blocker, switching back to the bar code would run the toggled handler
            // for each page. The layout is instead applied once, after the loop.
            const QSignalBlocker bloqueio(r);
            r->setChecked(true);
        }
    }
    AjustaLayoutContaTributo(QStringLiteral("B"));
}

// Returns true when the user may go on. It gives false only if one of the four listed code edits
// holds text while the row has no supplier bank. With a code in "edtSafraCodBarraTT" and no bank,
// it warns, moves the focus to "edtSafraBancoFornecedorTT" and returns false. An empty edit
// passes, so the user can still leave the page.
bool TF_Titulo_Pagar_Detalhe_Modalidade::exigeBancoFornecedor(const QString &nome)
{
    static const char *const exigem[] = {"EdtCodBarraSicoob", "edtSofisaCodBarraTT", "edtSafraCodBarraTT", "edtBanrisulCodBarraTT"};
    auto *edit = controle<QLineEdit>(nome);
    if (!edit || edit->text().trimmed().isEmpty() || std::none_of(std::begin(exigem), std::end(exigem), [&](const char *e) { return nome == latin(e); }))
        return true;
    if (!linha().FieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR")).AsString().trimmed().isEmpty())
        return true;
    core::MessageBox(QStringLiteral("Informe o banco do fornecedor/pagamento para continuar!"), QStringLiteral(".:: Advertência ::."),
                     core::MB_ICONWARNING);
    if (const BoletoPagina *p = boletoPorControle(nome))
        if (QWidget *banco = controle(latin(p->banco)))
            banco->setFocus();
    return false;
}

// Does nothing for any other edit or when the row is not being edited, so it can be called for
// whichever code edit was left. linhaDigitavel tells the conversion whether the text is the typed
// line or the bar code; the row receives the converted value.
void TF_Titulo_Pagar_Detalhe_Modalidade::gravaCodigoSantander(const QString &nome, bool linhaDigitavel)
{
    if (nome != QLatin1String("edtCodBarSantander") || !editando())
        return;
    linha().FieldByName(QStringLiteral("CODIGO_BARRA_BOLETO")).SetValue(CodigoBarraBoletoDigitado(controle<QLineEdit>(nome)->text(), linhaDigitavel));
}

// Empties only the edit and returns the focus to it for a new reading. It writes no field of the
// row itself, unlike LimpaContaTributo.
void TF_Titulo_Pagar_Detalhe_Modalidade::LimpaCodigoBoleto(const QString &botao)
{
    const BoletoPagina *p = boletoPorControle(botao);
    if (!p)
        return;
    auto *edit = controle<QLineEdit>(latin(p->codigo));
    edit->clear();
    edit->setFocus();
}

// Runs after the supplier bank was typed or picked: shows the bank's name, proposes its default
// bar-code type, then hands over to TipoCodBarExit, which shows the type and rebuilds the grid.
// The result is that method's, so a missing bank gives false. An unknown control name gives true
// with nothing done.
bool TF_Titulo_Pagar_Detalhe_Modalidade::BancoBoletoExit(const QString &nome)
{
    const BoletoPagina *p = boletoPorControle(nome);
    if (!p)
        return true;
    dataset::Query &m = linha();
    dataset::Field &banco = m.FieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR"));
    auto *label = controle<QLabel>(latin(p->nomeBanco));
    try {
        // A null bank empties the label without a query. If the look-up throws on a page that
        // swallows failures, the assignment does not happen and the label keeps its earlier text.
        label->setText(banco.IsNull() ? QString() : NomeBanco(m.connection(), banco.Value()));
    } catch (const std::exception &) {
        if (p->informaFalha)
            throw;
    }
    // On this page a bank that is filled in but yields no name is reported as not found. A blank
    // bank is left to TipoCodBarExit, which has its own message for it.
    if (latin(p->aba) == QLatin1String("TabBradescoCNAB240") && label->text().isEmpty() && !banco.AsString().trimmed().isEmpty()) {
        core::MessageDlg(QStringLiteral("Banco não encontrado. Verifique!"), core::mtError, core::mbOK);
        controle(nome)->setFocus();
    }
    dataset::Field &tipo = m.FieldByName(QStringLiteral("ID_TIPO_CODBAR"));
    auto *edit = controle<QLineEdit>(nome);
    // NovoCodBanco holds the bank for which a default type was last sought. Leaving the edit again
    // with the same bank thus keeps a type the user chose: with 237 remembered and 237 in the row,
    // type 5 stays; change the bank to 33 and the default of 33 replaces it. A blank type is
    // filled in either case.
    const bool mudou = !edit->text().trimmed().isEmpty() && banco.AsInteger() != NovoCodBanco;
    if ((mudou || tipo.IsNull() || tipo.AsString().trimmed().isEmpty()) && editando()) {
        const qint64 padrao = banco.IsNull() ? 0 : TipoCodBarPadraoBanco(m.connection(), banco.Value());
        NovoCodBanco = banco.AsInteger();
        // Zero means there is no default, and the row keeps the type it has.
        if (padrao > 0)
            tipo.SetValue(padrao);
    }
    return TipoCodBarExit(latin(p->tipo));
}

// Shows the type's description and rebuilds the field grid. The bank comes first because the
// description is looked up by type and bank together; without it the user is warned, sent to the
// bank edit, and false is returned with the grid untouched.
bool TF_Titulo_Pagar_Detalhe_Modalidade::TipoCodBarExit(const QString &nome)
{
    const BoletoPagina *p = boletoPorControle(nome);
    if (!p)
        return true;
    dataset::Query &m = linha();
    const QVariant banco = m.FieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR")).Value();
    if (banco.isNull() || banco.toString().trimmed().isEmpty()) {
        core::MessageBox(QStringLiteral("Informe o banco do fornecedor/pagamento para continuar!"), QStringLiteral(".:: Advertência ::."),
                         core::MB_ICONWARNING);
        controle(latin(p->banco))->setFocus();
        return false;
    }
    try {
        controle<QLabel>(latin(p->nomeTipo))->setText(DescricaoTipoCodBar(m.connection(), m.FieldByName(QStringLiteral("ID_TIPO_CODBAR")).Value(), banco));
    } catch (const std::exception &) {
        // On pages that report failures the rethrow also skips the grid rebuild below. On the
        // others the grid is still rebuilt, with the description left as it was.
        if (p->informaFalha)
            throw;
    }
    CarregaCamposBoleto();
    return true;
}

// Fills in the bank's default type where the row has none, without the user visiting the bank
// edit. A type already present is not overwritten, and nothing happens without a bank. With novos
// true only a row in insert state qualifies; with false, any row being edited does.
void TF_Titulo_Pagar_Detalhe_Modalidade::PreselecionaTipoCodBar(bool novos)
{
    // Only a boleto page shows the type and its grid; a new row takes it once its form of entry is a boleto's.
    QLineEdit *codigo = codigoDoBanco();
    if (!codigo || !editando())
        return;
    if (novos && (MainTable->State() != dataset::dsInsert || !TestaCodigoBoleto(banco(), m_leiautePagfor == QLatin1String("CNAB 240"), modalidade())))
        return;
    dataset::Query &m = linha();
    dataset::Field &tipo = m.FieldByName(QStringLiteral("ID_TIPO_CODBAR"));
    // From here on the local banco hides the method banco(), which is why the call in the test
    // above has to come before this declaration.
    const QVariant banco = m.FieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR")).Value();
    if ((!tipo.IsNull() && !tipo.AsString().trimmed().isEmpty()) || banco.isNull() || banco.toString().trimmed().isEmpty())
        return;
    const qint64 padrao = TipoCodBarPadraoBanco(m.connection(), banco);
    if (padrao <= 0)
        return;
    tipo.SetValue(padrao);
    // Remembered as in BancoBoletoExit, so that the next exit from the bank edit does not take
    // this bank for a new one and replace a type chosen in the meantime.
    NovoCodBanco = m.FieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR")).AsInteger();
    if (const BoletoPagina *p = boletoPorControle(codigo->objectName()))
        if (auto *label = controle<QLabel>(latin(p->nomeTipo))) {
            try {
                label->setText(DescricaoTipoCodBar(m.connection(), tipo.Value(), banco));
            } catch (const std::exception &) {
                // The name is only shown; the grid below is what the code needs.
            }
        }
    CarregaCamposBoleto();
}

// Runs the bank's exit itself after a successful pick, so that the name, the default type and the
// grid follow the chosen bank. When the search reports no choice, nothing more is done.
void TF_Titulo_Pagar_Detalhe_Modalidade::PesquisaBancoBoleto(const QString &botao)
{
    const BoletoPagina *p = boletoPorControle(botao);
    if (p && PesquisaParaCampo(latin(p->banco), PesquisaBancoModalidade(false), QStringLiteral("CODIGO_BANCO_FORNECEDOR"), true))
        BancoBoletoExit(latin(p->banco));
}

// The type search is limited to the supplier's bank, so a bank must be there first. Without one
// the focus goes to the bank edit and no search opens; with one, a successful pick continues in
// TipoCodBarExit just as leaving the edit does.
void TF_Titulo_Pagar_Detalhe_Modalidade::PesquisaTipoCodBar(const QString &botao)
{
    const BoletoPagina *p = boletoPorControle(botao);
    if (!p || !MainTable || !MainTable->Active())
        return;
    controle(latin(p->tipo))->setFocus();
    const QVariant banco = linha().FieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR")).Value();
    if (banco.isNull() || banco.toString().trimmed().isEmpty()) {
        controle(latin(p->banco))->setFocus();
        return;
    }
    if (PesquisaParaCampo(latin(p->tipo), PesquisaTipoCodBarBanco(banco), QStringLiteral("ID_TIPO_CODBAR"), true))
        TipoCodBarExit(latin(p->tipo));
}

// Decodes the collection code and spreads the result over the row: code, due date, four blocks,
// typed line and value. False means that the code was refused, in which case the row is left
// unwritten and the focus returns to the edit. An empty edit, or a bank without a tax page, is
// accepted as it is.
bool TF_Titulo_Pagar_Detalhe_Modalidade::ContaTributoExit(int banco)
{
    const TributoPagina *p = tributoDoBanco(banco);
    auto *edit = p ? controle<QLineEdit>(latin(p->codigo)) : nullptr;
    if (!edit || edit->text().isEmpty())
        return true;
    CodBarFEBRABAN r;
    // The decoder gets the title's issue date along with the code. It answers with a message when
    // it refuses and with an empty text when r is usable, so r must not be read before this test.
    const QString recusa = DecodificaCodBarraContaTributo(edit->text(), titulo().FieldByName(QStringLiteral("DATA_EMISSAO")).AsDateTime().date(), r);
    if (!recusa.isEmpty()) {
        core::MessageDlg(recusa, core::mtError, core::mbOK);
        edit->setFocus();
        return false;
    }
    if (editando()) {
        dataset::Query &m = linha();
        m.FieldByName(QStringLiteral("CODIGO_BARRA_BOLETO")).SetValue(r.codigoBarra);
        // Not every code yields a due date. When there is none, the field keeps its value and the
        // edit is left open below for the user to fill in.
        if (r.dataVencimento.isValid())
            m.FieldByName(QStringLiteral("DATA_VENCIMENTO_BOLETO")).SetValue(QDateTime(r.dataVencimento, QTime(0, 0)));
        for (int i = 0; i < 4; ++i)
            m.FieldByName(QStringLiteral("LINHA_DIGITAVEL_BLOCO%1").arg(i + 1)).SetValue(r.blocos[i]);
        m.FieldByName(QStringLiteral("LINHA_DIGITAVEL_BOLETO")).SetValue(r.linhaDigitavel());
        m.FieldByName(QStringLiteral("VALOR")).SetValue(r.valor);
        if (banco == 33)
            m.FieldByName(QStringLiteral("VALOR_DOCUMENTO")).SetValue(r.valor);
    }
    // Done even when the row is not being edited. A date that came from the code is locked so that
    // it cannot drift from the code; without one the edit becomes writable.
    if (auto *vencimento = controle<ui::DBEdit>(latin(p->vencimento)))
        vencimento->SetReadOnly(r.dataVencimento.isValid());
    return true;
}

// Checks a block of the typed line as it is left and, once the four blocks give a code, stores it
// and follows the same path as a scanned code. True lets the user move on, also when the blocks
// are still incomplete; false means that a message was shown and the focus moved.
bool TF_Titulo_Pagar_Detalhe_Modalidade::BlocoLinhaDigitavelExit(int banco, int indice)
{
    const TributoPagina *p = tributoDoBanco(banco);
    if (!p)
        return true;
    auto *linhaDig = controle<QRadioButton>(latin(p->leiaute) + QStringLiteral(".1"));
    // With the bar-code layout the blocks are read-only results of the decoding, so there is no
    // typing to check.
    if (!linhaDig || !linhaDig->isChecked())
        return true;
    QStringList blocos;
    // All four texts are gathered, not just the one being left, because both the check and the
    // assembly of the code take the whole list.
    for (const char *b : p->blocos)
        blocos << controle<QLineEdit>(latin(b))->text();
    if (blocos[indice].isEmpty())
        return true;
    const QString recusa = VerificaBlocoLinhaDigitavel(blocos, indice);
    if (!recusa.isEmpty()) {
        // The refusal comes back as text, so its kind is told by comparing it with the known
        // messages. A wrong digit is shown as an error, the other refusals as warnings.
        const bool digito = recusa == MensagemDigitoBloco();
        core::MessageDlg(recusa, digito ? core::mtError : core::mtWarning, core::mbOK);
        // Sofisa and Banrisul send the focus back to their start: the code for a missing block 1, block 1 for a
        // wrong digit.
        const bool inicio = (banco == 637 || banco == 41) && recusa != MensagemTamanhoBloco();
        // By default the user stays in the refused block. For a wrong digit in the third block,
        // bank 33 focuses the third block, while bank 637 goes back to the first. A refusal for
        // size stays in its own block with every bank.
        QString foco = latin(p->blocos[indice]);
        if (inicio)
            foco = latin(digito ? p->blocos[0] : p->codigo);
        controle(foco)->setFocus();
        return false;
    }
    const QString codigo = CodigoBarraDosBlocos(blocos);
    // No code can be built from the blocks yet. This is no error, so the user can go on to the
    // next block.
    if (codigo.isEmpty())
        return true;
    if (editando())
        linha().FieldByName(QStringLiteral("CODIGO_BARRA_BOLETO")).SetValue(codigo);
    controle<QLineEdit>(latin(p->codigo))->setText(codigo);
    // The code is now in the edit, where ContaTributoExit reads it. That call fills in the value,
    // due date and typed line and writes the blocks back from the decoded code, so both ways of
    // entry end with the same fields.
    return ContaTributoExit(banco);
}

// Decides which side can be typed on the current bank's page: "B" opens the code edit and locks
// the blocks, any other value does the reverse. The blocks, date and value edits are used without
// a null test, so montaCodBar must have built that page.
void TF_Titulo_Pagar_Detalhe_Modalidade::AjustaLayoutContaTributo(const QString &layout)
{
    const TributoPagina *p = tributoDoBanco(banco());
    if (!p)
        return;
    const bool barra = layout == QLatin1String("B");
    if (auto *codigo = controle<QLineEdit>(latin(p->codigo)))
        codigo->setReadOnly(!barra);
    for (const char *b : p->blocos)
        controle<ui::DBEdit>(latin(b))->SetReadOnly(barra);
    // Judged from the code stored in the row, not from the edit's text, so the lock fits the row
    // being shown. ContaTributoExit sets it again after a new code is decoded.
    const bool vencimento = CodBarraContaTributoTemVencimento(linha().FieldByName(QStringLiteral("CODIGO_BARRA_BOLETO")).AsString(),
                                                              titulo().FieldByName(QStringLiteral("DATA_EMISSAO")).AsDateTime().date());
    controle<ui::DBEdit>(latin(p->vencimento))->SetReadOnly(vencimento);
    // Locked in both layouts: on these pages the value is taken from the decoded code.
    controle<ui::DBEdit>(latin(p->valor))->SetReadOnly(true);
}

// The name decides between two separate clearings. The code's button empties the code and its
// field and leaves the blocks alone; the blocks' button empties the four blocks and the typed line
// and leaves the code alone. The row's fields are cleared only while it is being edited.
void TF_Titulo_Pagar_Detalhe_Modalidade::LimpaContaTributo(const QString &botao)
{
    for (const TributoPagina &p : kTributos) {
        // The null test matters for bank 756, which has no such button.
        if (p.limpaCodigo && botao == latin(p.limpaCodigo)) {
            auto *codigo = controle<QLineEdit>(latin(p.codigo));
            codigo->clear();
            if (editando())
                linha().FieldByName(QStringLiteral("CODIGO_BARRA_BOLETO")).Clear();
            codigo->setFocus();
            return;
        }
        if (botao == latin(p.limpaBlocos)) {
            for (const char *b : p.blocos)
                controle<QLineEdit>(latin(b))->clear();
            if (editando()) {
                linha().FieldByName(QStringLiteral("LINHA_DIGITAVEL_BOLETO")).Clear();
                for (int i = 1; i <= 4; ++i)
                    linha().FieldByName(QStringLiteral("LINHA_DIGITAVEL_BLOCO%1").arg(i)).Clear();
            }
            return;
        }
    }
}

// Copies the stored settings to the port object without opening it. B_LeitorClick closes the port
// first and reopens it afterwards, so the settings are in place when the connection starts.
void TF_Titulo_Pagar_Detalhe_Modalidade::aplicaConfiguracaoLeitor()
{
    const ConfiguracaoLeitor &c = m_configuracao;
    ComPortLeitor->setPortName(c.porta);
    ComPortLeitor->setBaudRate(c.velocidade);
    // The cast relies on QSerialPort numbering its data-bit values by the count itself, so 8
    // becomes Data8. Only 5 to 8 are valid here.
    ComPortLeitor->setDataBits(QSerialPort::DataBits(c.bitsDados));
    ComPortLeitor->setStopBits(c.parada == ParadaLeitor::Um ? QSerialPort::OneStop : c.parada == ParadaLeitor::UmEMeio ? QSerialPort::OneAndHalfStop : QSerialPort::TwoStop);
    switch (c.paridade) {
    case ParidadeLeitor::Nenhuma: ComPortLeitor->setParity(QSerialPort::NoParity); break;
    case ParidadeLeitor::Par: ComPortLeitor->setParity(QSerialPort::EvenParity); break;
    case ParidadeLeitor::Impar: ComPortLeitor->setParity(QSerialPort::OddParity); break;
    case ParidadeLeitor::Marca: ComPortLeitor->setParity(QSerialPort::MarkParity); break;
    case ParidadeLeitor::Espaco: ComPortLeitor->setParity(QSerialPort::SpaceParity); break;
    }
    ComPortLeitor->setFlowControl(c.fluxo == FluxoLeitor::Nenhum     ? QSerialPort::NoFlowControl
                                  : c.fluxo == FluxoLeitor::Hardware ? QSerialPort::HardwareControl
                                                                     : QSerialPort::SoftwareControl);
}

// Closes the port, lets the user change the settings, then applies them and tries to connect
// again. Cancelling keeps the settings but still goes through the reconnection, since the port was
// closed at the start. The lamps are refreshed last, when the outcome of the opening is known.
void TF_Titulo_Pagar_Detalhe_Modalidade::B_LeitorClick()
{
    if (ComPortLeitor->isOpen())
        ComPortLeitor->close();
    {
        // The inner block destroys the dialog before the port is opened. The present settings go
        // in twice: to start the lists and as the fallback for choices that cannot be used.
        DialogoLeitor dialogo(this, m_configuracao);
        if (dialogo.exec() == QDialog::Accepted)
            m_configuracao = dialogo.configuracao(m_configuracao);
    }
    m_pacotes.limpa();
    aplicaConfiguracaoLeitor();
    // A port that will not open is no error here: the lamps stay off.
    if (!ComPortLeitor->isOpen() && !m_configuracao.porta.isEmpty())
        ComPortLeitor->open(QIODevice::ReadOnly);
    atualizaLampadas();
}

// Adds a strip with a lamp and its label to each reader sheet found. All lamps start dark;
// atualizaLampadas has to be called to show the real state of the port.
void TF_Titulo_Pagar_Detalhe_Modalidade::montaLampadas()
{
    for (const LampadaLeitor &l : kLampadas) {
        QWidget *folha = controle(latin(l.folha));
        if (!folha)
            continue;
        auto *fila = new QWidget(folha);
        auto *linha = new QHBoxLayout(fila);
        linha->setContentsMargins(0, 0, 0, 0);
        auto *lampada = forms::control<QLabel>(fila, l.lampada, ui::ControlKind::None);
        lampada->setFixedSize(12, 12);
        lampada->setProperty("ligado", false);
        lampada->setStyleSheet(QStringLiteral("background-color: #004000; border-radius: 6px;"));
        // The first Bradesco tab's label starts saying so; the others just name the reader.
        const bool bradesco = qstrcmp(l.lampada, "ComLed1") == 0;
        auto *rotulo = forms::control<QLabel>(fila, l.rotulo, ui::ControlKind::None,
                                              bradesco ? QStringLiteral("Leitor CodBar desativado") : QStringLiteral("Leitor CodBar"));
        linha->addWidget(lampada);
        linha->addWidget(rotulo);
        linha->addStretch();
        // addWidget below needs a layout, and a sheet that is still empty may have none. An
        // existing layout is kept, so the strip goes after what the sheet already holds.
        if (!folha->layout())
            new QVBoxLayout(folha);
        folha->layout()->addWidget(fila);
    }
}

// Call it after each change of the port's state; nothing in it watches the port. Lamps and labels
// that were not built are passed over. From the first call on, all labels read the same, whatever
// text they started with.
void TF_Titulo_Pagar_Detalhe_Modalidade::atualizaLampadas()
{
    // The lamps follow the port's connection and their labels follow the lamps.
    const bool ligado = leitorConectado();
    const QString texto = ligado ? QStringLiteral("Leitor CodBar ativado") : QStringLiteral("Leitor CodBar desativado");
    for (const LampadaLeitor &l : kLampadas) {
        if (auto *lampada = controle<QLabel>(latin(l.lampada))) {
            // Set together with the colour, so that the state can be read from the lamp without
            // interpreting its style sheet.
            lampada->setProperty("ligado", ligado);
            lampada->setStyleSheet(ligado ? QStringLiteral("background-color: #00e000; border-radius: 6px;")
                                          : QStringLiteral("background-color: #004000; border-radius: 6px;"));
        }
        if (auto *rotulo = controle<QLabel>(latin(l.rotulo)))
            rotulo->setText(texto);
    }
}

} // namespace korva::payables
