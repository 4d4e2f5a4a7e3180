// The modality editor's paying bank: leaving its code proposes the favoured party's bank, reads the bank's
// name and layout and shows its tab, or refuses a bank that cannot carry an electronic payment.

#include "payables/windows/U_Titulo_Pagar_Detalhe_Modalidade.h"

#include "forms/kit/FormKit.h"
#include "forms/kit/ModuleApplication.h"
#include "forms/kit/U_Controles.h"
#include "payables/core/ChavePix.h"
#include "payables/core/TipoCodBar.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/ui/ControlKind.h"
#include "platform/ui/DataControls.h"

#include <QApplication>
#include <QFormLayout>
#include <QEvent>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QRadioButton>
#include <QSet>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace korva::payables {

using namespace korva;

namespace {

QString latin(const char *s)
{
    return QString::fromLatin1(s);
}

// F3 in a look-up edit clicks its button when `pode` allows; the key still reaches the edit.
class TeclaF3 : public QObject
{
public:
    // The filter is a child of the edit it watches, so it goes when the edit goes and needs no
    // owner elsewhere. The button is held as a bare pointer and must live as long as the edit. An
    // empty `pode` means the key may click whenever the button can be clicked.
    TeclaF3(QWidget *edit, QToolButton *botao, std::function<bool()> pode = {}) : QObject(edit), m_botao(botao), m_pode(std::move(pode))
    {
        edit->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The click runs here, before the edit handles the key, so the look-up's handler has
        // finished by the time the filter returns. A disabled button ignores click(), so F3
        // follows the button's enabled state even without `pode`.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F3 && (!m_pode || m_pode()))
            m_botao->click();
        return false;
    }

private:
    QToolButton *m_botao;
    std::function<bool()> m_pode;
};

// Showing a page or sheet runs its handler.
class AoMostrar : public QObject
{
public:
    // The page owns the filter, so the handler stays installed for the page's whole life. Callers
    // check that the page exists first, since it is used here at once.
    AoMostrar(QWidget *pagina, std::function<void()> acao) : QObject(pagina), m_acao(std::move(acao)) { pagina->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The handler runs on each show and not just the first, for instance whenever the user
        // returns to a tab. It must therefore be something that can be repeated without harm.
        if (event->type() == QEvent::Show)
            m_acao();
        return false;
    }

private:
    std::function<void()> m_acao;
};

// The rules' plain control `nome` (a place holder) replaced by a control of type T in its place.
template<class T>
T *substitui(QWidget *janela, const char *nome)
{
    QWidget *velho = janela->findChild<QWidget *>(QString::fromLatin1(nome));
    // Gives null when the window has no such control, and the control itself when it is already a
    // T. A second call for the same name therefore replaces nothing.
    if (!velho || qobject_cast<T *>(velho))
        return qobject_cast<T *>(velho);
    QWidget *pai = velho->parentWidget();
    // The name is taken off the place holder first, because for a moment both controls live under
    // the same parent and a search by name must not find the old one.
    velho->setObjectName(QString());
    auto *novo = forms::control<T>(pai, nome, ui::ControlKind::None);
    // replaceWidget hands back the layout item that held the old control, and the caller owns it,
    // hence the delete. When the control is not in the layout it gives null, which delete accepts.
    if (pai->layout())
        delete pai->layout()->replaceWidget(velho, novo);
    // isHidden tells whether the control itself was hidden. isVisible would also be false for each
    // control of a window not yet on screen, and the new control would then stay hidden for good.
    novo->setVisible(!velho->isHidden());
    // The old control is destroyed at once, so a pointer to it taken before this call is dead.
    // Look controls up again by name after the replacement.
    delete velho;
    return novo;
}

// The rules' plain group `nome` becomes a radio group bound to `coluna` with its items and values.
ui::DBRadioGroup *grupoLigado(QWidget *janela, dataset::DataSource *origem, const char *nome, const char *coluna,
                              std::initializer_list<std::pair<const char *, const char *>> itens)
{
    auto *grupo = substitui<ui::DBRadioGroup>(janela, nome);
    if (!grupo)
        return nullptr;
    QStringList legendas, valores;
    // Each pair gives one item, and its place in the list becomes the group's ItemIndex. Captions
    // may carry accents and are read as UTF-8, while the stored codes are plain Latin-1.
    // Reordering the pairs changes the index that the click rules receive.
    for (const auto &[legenda, valor] : itens) {
        legendas << QString::fromUtf8(legenda);
        valores << QString::fromLatin1(valor);
    }
    // Items and values go in before the data source and field, so the group already knows its
    // codes when it is bound to the row.
    grupo->SetItems(legendas);
    grupo->SetValues(valores);
    grupo->SetDataSource(origem);
    grupo->SetDataField(QString::fromLatin1(coluna));
    return grupo;
}

// The focus leaving a group (from one of its items to a control outside it) runs `saida`, once the focus has
// moved (so that `saida` can send it elsewhere).
class SaidaGrupo : public QObject
{
public:
    SaidaGrupo(ui::DBRadioGroup *grupo, std::function<void()> saida) : QObject(grupo)
    {
        // The connection has this object as its context and this object belongs to the group, so
        // it ends with the group and `grupo` cannot dangle inside the handler.
        connect(qApp, &QApplication::focusChanged, this, [grupo, saida = std::move(saida)](QWidget *antes, QWidget *agora) {
            // `antes` is null when the focus comes in from outside the application, which is not a
            // departure. `agora` is null when the focus leaves the application, which does count
            // as one. Moving between two items of the same group satisfies neither case, so the
            // rule stays quiet.
            if (antes && grupo->isAncestorOf(antes) && (!agora || !grupo->isAncestorOf(agora)))
                forms::guarded(saida);
        });
    }
};

// A sheet's (or page's) vertical layout, made when it has none.
QBoxLayout *colunaDe(QWidget *folha)
{
    if (!folha->layout())
        new QVBoxLayout(folha);
    // Gives null when the sheet already has a layout that is not a box, such as a form layout.
    // Callers use the result straight away, so pass only sheets with a box layout or none.
    return qobject_cast<QBoxLayout *>(folha->layout());
}

// The PIX pages' key-type groups with their key edit; the account-type groups beside them.
struct GrupoChavePix
{
    // Object name of the key-type group. It is also the key by which TipoChavePixChange finds the
    // page's row in the table.
    const char *grupo;
    const char *chave;
    const char *conta;
    bool dadosBancarios; // Banrisul's fifth type
};

// One row for each PIX page. A page added here gets its groups bound and its clicks connected by
// montaEscolhas, and its key length set by TipoChavePixChange, without further code.
const GrupoChavePix kGruposChavePix[] = {
    {"cxTipoChave", "memoChave", "rgTipoConta", false},
    {"cxDBRG_tipo_chave_pix", "DBM_chave_pix", "cxDBRG_tipo_conta", false},
    {"ckb_Sofisa_tipo_chave_pix", "edt_Sofisa_chave_pix", "cxDBRadioGroup34", false},
    {"ckb_Banrisul_tipo_chave_pix", "edt_Banrisul_chave_pix", "ckb_Banrisul_tipo_conta_pix", true},
};

// Banrisul's favoured account, locked while a real PIX key pays.
const char *const kContaBanrisul[] = {"edtBanrisulBancoFornecedor", "edtBanrisulAgencia", "edtBanrisulDigitoAgencia", "edtBanrisulConta",
                                      "edtBanrisulDigitoConta"};

} // namespace

// Swaps the place holder for an edit bound to the modality row and gives null when the window
// lacks it. The returned pointer is the one to keep, since the place holder is gone.
ui::DBEdit *TF_Titulo_Pagar_Detalhe_Modalidade::editLigado(const char *nome, const QString &campo)
{
    auto *edit = substitui<ui::DBEdit>(this, nome);
    if (!edit)
        return nullptr;
    edit->SetDataSource(m_detalhe->DS_Titulo_Modalidade);
    edit->SetDataField(campo);
    return edit;
}

// Meant to run once per window: the connections and event filters made here and in the three
// methods called at the end would otherwise be doubled, and each click would run its rule twice.
// Missing controls are mostly passed over, so a window without some bank's page still builds.
void TF_Titulo_Pagar_Detalhe_Modalidade::montaBancos()
{
    // The clearing houses, bound to the row; Banrisul's and Safra's clicks run Banrisul's rule.
    dataset::DataSource *origem = m_detalhe->DS_Titulo_Modalidade;
    // The group writes the code and not the caption: choosing "DOC" puts "700" in
    // CODIGO_COMPENSACAO.
    grupoLigado(this, origem, "rgCamaraCompensacaoSantander", "CODIGO_COMPENSACAO",
                {{"TED CIP", "018"}, {"TED STR", "810"}, {"DOC", "700"}, {"TED CIP ou STR", "888"}});
    // These groups share the Santander group's column but not its codes. TED is "018" for Banrisul
    // and "02" for Safra, so a code written on one bank's page may match no item on another's.
    for (ui::DBRadioGroup *g : {grupoLigado(this, origem, "rgpBanrisulCamaraCompensacao", "CODIGO_COMPENSACAO", {{"DOC", "700"}, {"TED", "018"}, {"PIX", "009"}}),
                                grupoLigado(this, origem, "rgpSafraCamaraCompensacao", "CODIGO_COMPENSACAO", {{"DOC", "01"}, {"TED", "02"}, {"CC", "03"}})})
        if (g)
            for (int i = 0; i < g->Items().size(); ++i)
                connect(g->button(i), &QRadioButton::clicked, this, [this] { forms::guarded([this] { rgpBanrisulCamaraCompensacaoClick(); }); });
    connect(SpeedButton6, &QToolButton::clicked, this, [this] { forms::guarded([this] { SpeedButton6Click(); }); });
    // F3 in DBEdit2 presses SpeedButton6: the edit's look-up button (set where the window lays them out).
    // Citibank's branch, shown for the credit of form "073".
    if (auto *painel = controle<QFrame>(QStringLiteral("pnlFilialCCCtb"))) {
        // The window supplies only the empty panel. The edit, its look-up button and the name
        // label are made here, under the object names by which the branch's handlers later find
        // them.
        auto *fila = new QHBoxLayout(painel);
        fila->addWidget(new QLabel(QStringLiteral("Filial"), painel));
        auto *filial = forms::control<ui::DBEdit>(painel, "dbeFilialCitiBank", ui::ControlKind::None);
        filial->SetDataSource(m_detalhe->DS_Titulo_Modalidade);
        filial->SetDataField(QStringLiteral("CODIGO_FILIAL"));
        auto *botao = forms::control<QToolButton>(painel, "psqFilialCitiBank", ui::ControlKind::TSpeedButton);
        auto *nome = forms::control<QLabel>(painel, "lblFilialCitiBank", ui::ControlKind::None);
        fila->addWidget(filial);
        fila->addWidget(botao);
        fila->addWidget(nome);
        // Leaving the branch code refreshes the name beside it. The button and F3 both go through
        // psqFilialCitiBankClick instead.
        filial->OnExit = [this](QObject *) { dbeFilialCitiBankExit(); };
        connect(botao, &QToolButton::clicked, this, [this] { forms::guarded([this] { psqFilialCitiBankClick(); }); });
        new TeclaF3(filial, botao);
    }
    montaEscolhas();
    montaFolhasBanco();
    montaMostraAbas();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::montaMostraAbas()
{
    // The favoured party's person type on the favoured-document panels of Banco do Brasil and Banco Real.
    for (const auto &[painel, nome] : {std::pair{"pnlDadosFavorecidoBB", "rgTipoPessoaBB"}, std::pair{"pnlDadosFavorecidoReal", "rgTipoPessoaReal"}}) {
        // Skips a window without the panel, and a panel whose group already exists, so the group
        // is never made twice.
        QWidget *p = controle(latin(painel));
        if (!p || controle(latin(nome)))
            continue;
        auto *grupo = forms::control<ui::DBRadioGroup>(p, nome, ui::ControlKind::TDBRadioGroup);
        grupo->setTitle(QStringLiteral("Tipo Pessoa"));
        grupo->SetItems({QStringLiteral("Física"), QStringLiteral("Jurídica")});
        grupo->SetValues({QStringLiteral("F"), QStringLiteral("J")});
        grupo->SetDataSource(m_detalhe->DS_Titulo_Modalidade);
        grupo->SetDataField(QStringLiteral("TIPO_PESSOA_FAVORECIDO"));
        if (!p->layout())
            new QVBoxLayout(p);
        p->layout()->addWidget(grupo);
    }
    if (QWidget *aba = controle(QStringLiteral("TabBrasil")))
        new AoMostrar(aba, [this] { TabBrasilShow(); });
    if (QWidget *aba = controle(QStringLiteral("TabReal")))
        new AoMostrar(aba, [this] { TabRealShow(); });
    // The six account sheets share one handler. It names Banco Real's groups whichever sheet is
    // shown.
    for (const char *folha : {"TabCreditoCCBB", "TabCreditoCCReal", "TabCreditoCCUnb", "TabCreditoCCItau", "TabCreditoCCSantander", "TabCreditoCCBradesco"})
        if (QWidget *f = controle(latin(folha)))
            new AoMostrar(f, [this] { TabCreditoCCBBShow(); });
}

void TF_Titulo_Pagar_Detalhe_Modalidade::fonteNormal(std::initializer_list<const char *> nomes)
{
    // Clears the four style marks and leaves family and size alone. Names the window does not have
    // are passed over, so callers can list controls without checking them.
    for (const char *nome : nomes)
        if (QWidget *w = controle(latin(nome))) {
            QFont f = w->font();
            f.setBold(false);
            f.setItalic(false);
            f.setUnderline(false);
            f.setStrikeOut(false);
            w->setFont(f);
        }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::TabBrasilShow()
{
    fonteNormal({"rgTipoPessoaBB"});
}

void TF_Titulo_Pagar_Detalhe_Modalidade::TabRealShow()
{
    fonteNormal({"rgTipoPessoaReal"});
}

void TF_Titulo_Pagar_Detalhe_Modalidade::TabCreditoCCBBShow()
{
    fonteNormal({"rgCamaraCompensacaoReal", "rgTipoServicoReal"});
}

void TF_Titulo_Pagar_Detalhe_Modalidade::montaEscolhas()
{
    // This source is the modality row. The controls made below write straight into that row, so a
    // rule that reads the row sees what the user chose on any page.
    dataset::DataSource *origem = m_detalhe->DS_Titulo_Modalidade;
    // "Pagamento de FGTS": the rules' boxes on the boleto pages of Banco do Brasil and Banco Real, and one on the
    // bills-and-taxes sheets of SICOOB, Sofisa and Banrisul.
    const std::pair<const char *, const char *> fgts[] = {{nullptr, "ckPagFGTSBB"},
                                                          {nullptr, "ckPagFGTSReal"},
                                                          {"TbSContasTributosComCodigoBarrasSicoob", "CkBPgtoFGTSSicoob"},
                                                          {"tabSofisaContasTributosComCodigoBarras", "cxDBCheckBox1"},
                                                          {"tabBanrisulContasTributosComCodigoBarras", "cxDBCheckBox2"}};
    // A null sheet means the window already holds a place holder for the box, which is replaced
    // where it stands. A sheet name means the box is made here and added at the end of that sheet.
    for (const auto &[folha, nome] : fgts) {
        ui::DBCheckBox *caixa = nullptr;
        if (!folha) {
            caixa = substitui<ui::DBCheckBox>(this, nome);
        } else if (QWidget *f = controle(latin(folha)); f && !controle(latin(nome))) {
            caixa = forms::control<ui::DBCheckBox>(f, nome, ui::ControlKind::TDBCheckBox);
            colunaDe(f)->addWidget(caixa);
        }
        // Null when the place holder or the sheet is missing, or when the sheet's box had already
        // been made. In each case there is nothing to set up.
        if (!caixa)
            continue;
        caixa->setText(QStringLiteral("Pagamento de FGTS"));
        // Ticked is stored as "1" and unticked as "0"; PagamentoFgtsChange tests the column for 1.
        caixa->SetValueChecked(QStringLiteral("1"));
        caixa->SetValueUnchecked(QStringLiteral("0"));
        caixa->SetDataSource(origem);
        caixa->SetDataField(QStringLiteral("PAGAMENTO_FGTS"));
        // clicked comes from a click and not from setChecked, so ticking the box from code does
        // not by itself run the rule.
        connect(caixa, &QCheckBox::clicked, this, [this] { forms::guarded([this] { PagamentoFgtsChange(); }); });
    }

    // The PIX key types and account types, bound to the row.
    for (const GrupoChavePix &g : kGruposChavePix) {
        // Both lists are named variables so that their contents outlive the choice made between
        // them below. A list chosen from temporaries could end before grupoLigado reads it.
        std::initializer_list<std::pair<const char *, const char *>> tipos = {{"Telefone", "01"}, {"E-mail", "02"}, {"CPF/CNPJ", "03"}, {"Chave Aleatória", "04"}};
        std::initializer_list<std::pair<const char *, const char *>> tiposBanrisul = {
            {"Telefone", "01"}, {"E-mail", "02"}, {"CPF/CNPJ", "03"}, {"Chave Aleatória", "04"}, {"Dados Bancários", "05"}};
        if (ui::DBRadioGroup *grupo = grupoLigado(this, origem, g.grupo, "TIPO_CHAVE", g.dadosBancarios ? tiposBanrisul : tipos)) {
            // The name is copied into each handler, because one method serves all the pages and
            // needs it to tell which group was clicked. The loop's `g` is not captured.
            const QString n = latin(g.grupo);
            for (int i = 0; i < grupo->Items().size(); ++i)
                connect(grupo->button(i), &QRadioButton::clicked, this, [this, n] { forms::guarded([this, n] { TipoChavePixChange(n); }); });
        }
        // The account type is only bound. It has no click rule, and the three codes are the same
        // on all the PIX pages.
        grupoLigado(this, origem, g.conta, "TIPO_CONTA", {{"Conta Corrente", "01"}, {"Conta Pagamento", "02"}, {"Conta Poupança", "03"}});
    }
    // The account fields BloqueiaCampo locks are edits of the row.
    for (const char *nome : kContaBanrisul)
        if (QWidget *w = controle(latin(nome)); w && ui::controlKind(w) == ui::ControlKind::None)
            ui::setControlKind(w, ui::ControlKind::TDBEdit);
    // Banrisul's key edit needs the same marking, since the clearing-house rule locks and unlocks
    // it through BloqueiaCampo as well.
    if (QWidget *chave = controle(QStringLiteral("edt_Banrisul_chave_pix")); chave && ui::controlKind(chave) == ui::ControlKind::None)
        ui::setControlKind(chave, ui::ControlKind::TDBEdit);

    // Unibanco's tax sheet: the GPS code and the document type, both looked up in the GPS list.
    if (QWidget *folha = controle(QStringLiteral("TabTributoUnb"))) {
        const struct
        {
            const char *edit;
            const char *botao;
            const char *coluna;
            const char *legenda;
            bool tipoDocumento;
        } gps[] = {{"dbeCodReceitaUnb", "psqCodPagGPSUnb", "CODIGO_RECEITA_TRIBUTO", "Código Receita", false},
                   {"dbeTipoDocUnb", "psqTipoDocUnb", "TIPO_DOCUMENTO", "Tipo Documento", true}};
        // An edit or button that the window already has is kept where it is and only the missing
        // one is made. The button's text, click and F3 are wired in either case.
        for (const auto &c : gps) {
            auto *fila = new QHBoxLayout;
            colunaDe(folha)->addLayout(fila);
            auto *edit = controle<ui::DBEdit>(latin(c.edit));
            if (!edit) {
                edit = forms::control<ui::DBEdit>(folha, c.edit, ui::ControlKind::TDBEdit);
                edit->SetDataSource(origem);
                edit->SetDataField(latin(c.coluna));
                fila->addWidget(new QLabel(latin(c.legenda), folha));
                fila->addWidget(edit);
            }
            auto *botao = controle<QToolButton>(latin(c.botao));
            if (!botao) {
                botao = forms::control<QToolButton>(folha, c.botao, ui::ControlKind::TSpeedButton);
                fila->addWidget(botao);
            }
            botao->setText(QStringLiteral("..."));
            // The flag and the button's name are copied out for the handlers, which run long after
            // this loop and its local table are gone.
            const bool tipo = c.tipoDocumento;
            const QString b = latin(c.botao);
            connect(botao, &QToolButton::clicked, this, [this, tipo] { forms::guarded([this, tipo] { PesquisaGpsUnibanco(tipo); }); });
            // F3 is refused while the look-up button is not visible, so hiding the button also
            // closes the keyboard way into the search.
            new TeclaF3(edit, botao, [this, b] { return visivel(b); });
        }
    }

    // The old Bradesco DOC sheet: "Tipo DOC/TED" and the two purpose groups it chooses between.
    if (QWidget *folha = controle(QStringLiteral("TabSheet_doc")); folha && !controle(QStringLiteral("AdrockRadioGroup2"))) {
        // Plain groups are laid out first because grupoLigado only replaces a control it can find
        // by name. Having just been made, they are certain to be found, which is why the results
        // below are used without a null check.
        QBoxLayout *coluna = colunaDe(folha);
        for (const char *nome : {"AdrockRadioGroup2", "AdrockRadioGroup3", "AdrockRadioGroup4"})
            coluna->addWidget(forms::control<QGroupBox>(folha, nome, ui::ControlKind::None));
        auto *tipo = grupoLigado(this, origem, "AdrockRadioGroup2", "CAMPO_LIVRE", {{"C (Outra Titularidade)", "C"}, {"D (Mesma Titularidade)", "D"}});
        tipo->setTitle(QStringLiteral("Tipo DOC/TED"));
        for (int i = 0; i < tipo->Items().size(); ++i)
            connect(tipo->button(i), &QRadioButton::clicked, this, [this] { forms::guarded([this] { TipoDocTedClick(); }); });
        // Clicking applies the DOC/TED rule at once, while leaving the group fills the default
        // purpose. The two are kept apart so that the focus moves on only when the user has
        // finished with the group.
        new SaidaGrupo(tipo, [this] { TipoDocTedExit(); });
        // The purposes of the layout, shown by their codes.
        auto *completo = grupoLigado(this, origem, "AdrockRadioGroup3", "FINALIDADE_DOC",
                                     {{"1", "1"}, {"2", "2"}, {"3", "3"}, {"4", "4"}, {"5", "5"}, {"6", "6"}, {"7", "7"}, {"8", "8"},
                                      {"9", "9"}, {"10", "10"}, {"11", "11"}, {"12", "12"}, {"13", "13"}, {"14", "14"}, {"99", "99"}});
        completo->setTitle(QStringLiteral("Finalidade"));
        auto *curto = grupoLigado(this, m_detalhe->DS_TituloPagar, "AdrockRadioGroup4", "FINALIDADE_DOC",
                                  {{"Crédito em Conta Corrente", "1"}, {"DOC para Depósito Judicial", "12"}});
        curto->setTitle(QStringLiteral("Finalidade"));
        // Starts hidden with the full list showing. TipoDocTedExit looks at this visibility to
        // decide which of the two groups gets the focus.
        curto->setVisible(false);
    }
}

// Finds the page by its group's name, sets the key edit's length for the chosen type and, for
// Banrisul, settles the account's locks. The length is the larger of the type's limit and the
// present text: with a limit of 14 and a key of 36 characters it becomes 36, and with an empty
// edit it becomes 14.
void TF_Titulo_Pagar_Detalhe_Modalidade::TipoChavePixChange(const QString &nome)
{
    auto *grupo = controle<ui::DBRadioGroup>(nome);
    if (!grupo || !MainTable || !MainTable->Active())
        return;
    for (const GrupoChavePix &g : kGruposChavePix) {
        if (nome != latin(g.grupo))
            continue;
        auto *chave = controle<QLineEdit>(latin(g.chave));
        if (!chave)
            return;
        // Itaú starts the key afresh with every type.
        if (nome == QLatin1String("cxTipoChave")) {
            // The edit is emptied in any state, but the column only while the row is being edited
            // or inserted. This comes before the length is set, so no old key can stretch Itaú's
            // limit.
            chave->clear();
            if (editando())
                linha().FieldByName(QStringLiteral("CHAVE_PIX")).Clear();
        }
        // A key already longer than the new limit is kept whole (a shorter limit would cut the stored key).
        chave->setMaxLength(std::max<int>(LimiteChavePix(TipoChavePixDeItem(grupo->ItemIndex())), int(chave->text().size())));
        // Only the page with the fifth type locks its account fields by key type, so the other
        // pages are finished here.
        if (g.dadosBancarios)
            TipoChaveBanrisulClick();
        return;
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::TipoChaveBanrisulClick()
{
    auto *grupo = controle<ui::DBRadioGroup>(QStringLiteral("ckb_Banrisul_tipo_chave_pix"));
    if (!grupo)
        return;
    // WA_ForceDisabled is set when the group itself was disabled. isEnabled would also be false
    // when just a panel around it is disabled, and the rule would then take the group as out of
    // use.
    const bool bloqueia = ContaBloqueadaPorChavePix(!grupo->testAttribute(Qt::WA_ForceDisabled), TipoChavePixDeItem(grupo->ItemIndex()));
    // BloqueiaCampo takes 0 to lock and 1 to release. The bank's look-up button follows the same
    // answer, so a locked bank code cannot be changed through the search.
    for (const char *nome : kContaBanrisul)
        if (QWidget *w = controle(latin(nome)))
            forms::BloqueiaCampo(w, bloqueia ? 0 : 1);
    if (QWidget *botao = controle(QStringLiteral("btnBanrisulBancoFornecedor")))
        botao->setEnabled(!bloqueia);
    // A title's favoured party keeps its account locked whatever the key type.
    BloqueiaFavorecido();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::PesquisaGpsUnibanco(bool tipoDocumento)
{
    // One list serves both fields: `resultado` picks what comes back from the chosen line, 3 for
    // the document type and 1 for the revenue code. The target edit and column must change along
    // with it.
    PesquisaCadastro p;
    p.sql = SQLTipoDocUnb();
    p.resultado = tipoDocumento ? 3 : 1;
    PesquisaParaCampo(tipoDocumento ? QStringLiteral("dbeTipoDocUnb") : QStringLiteral("dbeCodReceitaUnb"), p,
                      tipoDocumento ? QStringLiteral("TIPO_DOCUMENTO") : QStringLiteral("CODIGO_RECEITA_TRIBUTO"), false);
}

// Applies the starting values of the current bank to the row and then to controls that are not
// bound to it. The free function of the same name decides what to do and this method carries it
// out, so the rule itself is not here.
void TF_Titulo_Pagar_Detalhe_Modalidade::InicializaCamposBanco()
{
    if (!MainTable || !MainTable->Active())
        return;
    dataset::Query &m = linha();
    // The namespace is spelled out because the member of the same name would otherwise hide the
    // free function.
    const InicializacaoBanco r = payables::InicializaCamposBanco(m, banco(), m.State() == dataset::dsInsert, V_ModalidadePagamento);
    // With no columns to write, the whole result is dropped, including its requests to clear
    // controls, close the grid or change the modality.
    if (r.estado.grava.isEmpty())
        return;
    aplica(r.estado);
    // The collection sheet's unbound controls of the bank.
    const struct
    {
        int banco;
        const char *codigo, *nomeBanco, *tipo;
    } cobrancas[] = {{41, "edtBanrisulCodBarraTT", "LblBancoFornBanrisul", "LblTipoCodigoBarraBanrisul"},
                     {422, "edtSafraCodBarraTT", "LblBancoFornSafra", "LblTipoCodigoBarraSafra"},
                     {637, "edtSofisaCodBarraTT", "LblBancoFornSofisa", "LblTipoCodigoBarraSofisa"},
                     {756, "EdtCodBarraSicoob", "LblBancoFornSicoob", "LblTipoCodigoBarraSicoob"}};
    // Only the row whose code equals banco() is touched, so the other banks' bar-code edits and
    // labels keep their contents. A bank outside the table has nothing cleared here.
    for (const auto &c : cobrancas) {
        if (c.banco != banco())
            continue;
        if (r.limpaCodigoBarra)
            if (auto *edit = controle<QLineEdit>(latin(c.codigo)))
                edit->clear();
        if (r.limpaRotulos)
            for (const char *nome : {c.nomeBanco, c.tipo})
                if (auto *rotulo = controle<QLabel>(latin(nome)))
                    rotulo->clear();
    }
    // The boleto grid and `m_mapa` are emptied together; keep them in step if either is filled or
    // cleared elsewhere.
    if (r.fechaGrade) {
        grdBoleto->setRowCount(0);
        m_mapa.clear();
    }
    if (r.chaveFornecedor)
        PropoeChavePixFornecedor(m.connection(), m, titulo().FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).Value());
    // Replaced last, because the old value was an input to the decision above. An unset result
    // leaves the modality as it was.
    if (r.modalidade)
        V_ModalidadePagamento = *r.modalidade;
}

void TF_Titulo_Pagar_Detalhe_Modalidade::TipoDocTedClick()
{
    // Reads the choice from the row and not from the group, so it also works when
    // ArrumaFolhasBanco calls it without a click.
    if (MainTable && MainTable->Active())
        aplica(TipoDocTedBradesco(linha().FieldByName(QStringLiteral("CAMPO_LIVRE")).AsString()));
}

void TF_Titulo_Pagar_Detalhe_Modalidade::TipoDocTedExit()
{
    // A purpose already filled in is respected: neither the default nor the focus move happens.
    // The same holds when the row is not being edited.
    if (!editando() || !linha().FieldByName(QStringLiteral("FINALIDADE_DOC")).AsString().trimmed().isEmpty())
        return;
    DefaultSaidaCampo(QStringLiteral("AdrockRadioGroup2"), linha());
    // Chosen by what is visible at this moment, so the focus lands on the purpose list the user
    // can see. It holds because SaidaGrupo runs this after the focus has already moved.
    const QString grupo = visivel(QStringLiteral("AdrockRadioGroup4")) ? QStringLiteral("AdrockRadioGroup4") : QStringLiteral("AdrockRadioGroup3");
    if (QWidget *w = controle(grupo))
        w->setFocus();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::SpeedButton6Click()
{
    if (!MainTable || !MainTable->Active())
        return;
    DBEdit2->setFocus();
    const QVariant escolhido = escolhePesquisa(this, abrePesquisa, PesquisaBancoModalidade(true));
    // A null choice means no bank was picked, and the row is left untouched, not even put into
    // edit.
    if (escolhido.isNull())
        return;
    // Edit is called only when the row is not already being edited or inserted, and only after a
    // bank was chosen.
    if (!editando())
        linha().Edit();
    linha().FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE")).SetValue(escolhido.toDouble());
    // Setting the column from code is not leaving the edit, so the exit rule is run by hand.
    // Without it the name, the layout and the visible tab would still be those of the former bank.
    DBEdit2Exit();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::psqFilialCitiBankClick()
{
    PesquisaCadastro p;
    p.sql = SQLFilialCitiBank();
    PesquisaParaCampo(QStringLiteral("dbeFilialCitiBank"), p, QStringLiteral("CODIGO_FILIAL"), false);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::dbeFilialCitiBankExit()
{
    auto *rotulo = controle<QLabel>(QStringLiteral("lblFilialCitiBank"));
    if (!rotulo)
        return;
    // With no open row the label is emptied, so the name of a branch from an earlier row does not
    // stay on screen.
    if (!MainTable || !MainTable->Active()) {
        rotulo->clear();
        return;
    }
    rotulo->setText(FilialCitiBank(linha().connection(), linha().FieldByName(QStringLiteral("CODIGO_FILIAL")).AsString()));
}

void TF_Titulo_Pagar_Detalhe_Modalidade::PagamentoFgtsChange()
{
    if (!editando())
        return;
    dataset::Query &m = linha();
    // The taxpayer type is set to 2 only on a new row whose box is ticked. An existing row keeps
    // the type it was saved with, and unticking does not undo the value.
    if (m.State() == dataset::dsInsert && m.FieldByName(QStringLiteral("PAGAMENTO_FGTS")).AsInteger() == 1)
        m.FieldByName(QStringLiteral("TIPO_CONTRIBUINTE")).SetValue(2);
    // Runs for ticking and unticking alike, on new and existing rows.
    ConfiguraFormaLancamento();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::rgpBanrisulCamaraCompensacaoClick()
{
    auto *grupo = controle<ui::DBRadioGroup>(QStringLiteral("rgpBanrisulCamaraCompensacao"));
    if (!grupo || !MainTable || !MainTable->Active())
        return;
    // The decision comes from a free function given the group's own enabled state, the chosen
    // item, the modality and whether the row is being edited. For Banrisul the item index is 0 for
    // DOC, 1 for TED and 2 for PIX.
    const CamaraCompensacaoBanrisul r = CamaraCompensacaoClick(!grupo->testAttribute(Qt::WA_ForceDisabled), grupo->ItemIndex(), modalidade(), editando());
    // `pix` has three states: unset leaves the PIX controls alone, true opens them and false
    // closes them. Testing only its value would lose the first case.
    if (r.pix) {
        for (const char *c : {"pnlBanrisulPix", "ckb_Banrisul_tipo_chave_pix", "ckb_Banrisul_tipo_conta_pix"})
            if (QWidget *w = controle(QString::fromLatin1(c)))
                w->setEnabled(*r.pix);
        // The key edit goes through BloqueiaCampo, with 1 to open and 0 to lock, while the panel
        // and the two groups are simply enabled or disabled.
        if (QWidget *chave = controle(QStringLiteral("edt_Banrisul_chave_pix")))
            forms::BloqueiaCampo(chave, *r.pix ? 1 : 0);
    }
    if (r.limpaChave)
        for (const char *c : {"CHAVE_PIX", "TIPO_CHAVE"})
            linha().FieldByName(QString::fromLatin1(c)).Clear();
    // The refusal comes after the changes above, so the controls and the cleared columns already
    // match the rule's answer when the message appears.
    if (!r.recusa.isEmpty()) {
        core::MessageBox(r.recusa, QStringLiteral(".:: Opção Não Disponível ::."), core::MB_OK | core::MB_ICONINFORMATION);
        core::Abort();
    }
}

// Returns false only when the bank code is filled in but not found. No open row, an empty code and
// a zero code all count as acceptable exits, so the user is not held in an edit that has nothing
// to check.
bool TF_Titulo_Pagar_Detalhe_Modalidade::DBEdit2Exit()
{
    if (!MainTable || !MainTable->Active())
        return true;
    dataset::Query &m = linha();
    const dataset::Field &codigo = m.FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE"));
    // The first two tests catch a missing code and the last one a code of 0. None of them is
    // looked up; the tabs are just refreshed for a row without a bank.
    if (codigo.IsNull() || codigo.AsString().trimmed().isEmpty() || codigo.AsInteger() == 0) {
        MostraTabBanco();
        return true;
    }
    // The proposal would write to the row, so merely leaving the edit while browsing does not
    // attempt it.
    if (editando()) {
        const std::optional<QVariant> proposta = PropostaBancoFornecedor(m.connection(), m.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value(),
                                                                         m.FieldByName(QStringLiteral("ID_TITULO_PAGAR_MODALIDADE")).Value());
        // An empty optional means there is no proposal at all, whereas one holding a null QVariant
        // is a proposal of an empty bank. Keep the two apart when changing this.
        if (proposta) {
            dataset::Field &fornecedor = m.FieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR"));
            // The second decision weighs the row's state, whether the column is read-only and the
            // bank it already holds. The column is written only when that gives a value.
            if (const std::optional<QVariant> novo = BancoFornecedorProposto(m.State() == dataset::dsInsert, m.State() == dataset::dsEdit,
                                                                             fornecedor.ReadOnly(), fornecedor.Value(), *proposta))
                fornecedor.SetValue(*novo);
            // The name is read from the column after the proposal, so it belongs to the bank the
            // row really holds, even when the proposal was not taken. FindField allows for a query
            // without this column.
            if (dataset::Field *credito = m.FindField(QStringLiteral("BANCO_CREDITO")))
                credito->SetValue(NomeBanco(m.connection(), fornecedor.Value()));
        }
    }
    const BancoRemessa b = BancoModalidade(m.connection(), codigo.Value());
    if (dataset::Field *nome = m.FindField(QStringLiteral("BANCO_MODALIDADE")))
        nome->SetValue(b.nome);
    lblBancoModalidade->setText(b.nome);
    // Kept for MostraFolhasBanco, which uses it to tell the old Bradesco page from the CNAB 240
    // layout. It must be current before the bank's sheets are arranged.
    m_leiautePagfor = b.leiaute;
    if (!b.localizado()) {
        core::MessageDlg(QStringLiteral("Banco não Localizado! Por favor, verifique!"), core::mtError, core::mbOK);
        // All tabs are hidden so that no page of the former bank can be filled in for an unknown
        // code, and the window's no-bank state is shown instead.
        for (int i = 0; i < PageControl1->count(); ++i)
            PageControl1->setTabVisible(i, false);
        mostraSemBanco(true);
        return false;
    }
    MostraTabBanco();
    return true;
}

// Adds the controls that the bank pages lack. Each one is looked up by name first, so a control
// the window already has is left as it is and just the gaps are filled.
void TF_Titulo_Pagar_Detalhe_Modalidade::montaFolhasBanco()
{
    dataset::DataSource *origem = m_detalhe->DS_Titulo_Modalidade;
    // An edit of the row with its caption, put on `pai` unless the window has it already.
    const auto edit = [&](QWidget *pai, const char *nome, const char *coluna, const char *legenda, const char *rotulo = nullptr) -> ui::DBEdit * {
        // With no parent, or with the control already present, the result is whatever the window
        // has under that name, possibly null. Callers that set an exit rule therefore test it.
        if (!pai || controle(latin(nome)))
            return controle<ui::DBEdit>(latin(nome));
        auto *e = forms::control<ui::DBEdit>(pai, nome, ui::ControlKind::TDBEdit);
        e->SetDataSource(origem);
        e->SetDataField(latin(coluna));
        auto *fila = new QHBoxLayout;
        // A caption gets an object name only when `rotulo` is given, so that it can be found
        // later; otherwise it is an anonymous label.
        if (rotulo)
            fila->addWidget(forms::control<QLabel>(pai, rotulo, ui::ControlKind::None, QString::fromUtf8(legenda)));
        else
            fila->addWidget(new QLabel(QString::fromUtf8(legenda), pai));
        fila->addWidget(e);
        // A form layout takes the pair as one row. It must be handled before colunaDe, which knows
        // only box layouts.
        if (auto *forma = qobject_cast<QFormLayout *>(pai->layout()))
            forma->addRow(fila);
        else
            colunaDe(pai)->addLayout(fila);
        return e;
    };

    // The old Bradesco page: the value, the account sheet's document type and balance-check time, the DOC sheet's
    // balance-check time, and the tracked title's bar-code data.
    if (QWidget *aba = controle(QStringLiteral("TabBradesco"))) {
        edit(aba, "DBEdit1", "VALOR", "Valor");
        // The boleto code's clear button: the code edit emptied and focused.
        if (auto *codigo = controle<QLineEdit>(QStringLiteral("ed_Codigo_Barra")); codigo && !controle(QStringLiteral("SpeedButton1"))) {
            auto *limpa = forms::control<QToolButton>(aba, "SpeedButton1", ui::ControlKind::TSpeedButton);
            limpa->setText(QStringLiteral("Limpar"));
            // The button joins the layout of the code edit's own parent, which need not be the tab
            // itself. The edit's pointer can be captured below because both controls belong to
            // this window.
            if (QLayout *fila = codigo->parentWidget()->layout())
                fila->addWidget(limpa);
            connect(limpa, &QToolButton::clicked, this, [codigo] {
                codigo->clear();
                codigo->setFocus();
            });
        }
        if (QWidget *cc = controle(QStringLiteral("TabSheet_cc")); cc && !controle(QStringLiteral("AdrockRadioGroup5"))) {
            colunaDe(cc)->addWidget(forms::control<QLabel>(cc, "Label45", ui::ControlKind::None, QStringLiteral("Tipo Documento")));
            colunaDe(cc)->addWidget(forms::control<QGroupBox>(cc, "AdrockRadioGroup5", ui::ControlKind::None));
        }
        edit(controle(QStringLiteral("TabSheet_cc")), "AdrockDBDateTimeEdit1", "HORA_CONSULTA_SALDO", "Hora Consulta Saldo", "Label3");
        if (ui::DBEdit *hora = edit(controle(QStringLiteral("TabSheet_doc")), "AdrockDBDateTimeEdit4", "HORA_CONSULTA_SALDO", "Hora Consulta Saldo", "Label2"))
            hora->OnExit = [this](QObject *) {
                if (!editando())
                    return;
                // The default is written before the focus goes to the DOC/TED type, so the row is
                // already complete when the user continues. Outside editing the exit does nothing
                // at all.
                DefaultSaidaCampo(QStringLiteral("AdrockDBDateTimeEdit4"), linha());
                if (QWidget *tipo = controle(QStringLiteral("AdrockRadioGroup2")))
                    tipo->setFocus();
            };
        if (QWidget *painel = controle(QStringLiteral("Panel14")); painel && !painel->layout()) {
            // The form layout is set before the edits are made, so the helper adds them as rows. A
            // panel that already has a layout is skipped whole.
            new QFormLayout(painel);
            const struct
            {
                const char *nome, *coluna, *legenda;
            } dda[] = {{"dbeMoedaDDA", "MOEDA", "Moeda"},
                       {"dbeCampoLivreDDA", "CAMPO_LIVRE", "Campo Livre"},
                       {"dbeDigitoCodigoBarraDDA", "DIGITO_CODIGO_BARRA", "Dígito Código Barra"},
                       {"dbeReconhecimentoDividaDDA", "RECONHECIMENTO_DIVIDA", "Reconhecimento Dívida"},
                       {"dbeCodigoMotivoAlegacaoDDA", "CODIGO_MOTIVO_ALEGACAO", "Código Motivo Alegação"}};
            for (const auto &c : dda)
                edit(painel, c.nome, c.coluna, c.legenda);
        }
    }
    // HSBC's account sheet: branch and account with their digits, the purpose and the value; the INSS payment
    // code's caption.
    if (QWidget *conta = controle(QStringLiteral("TabSheet1"))) {
        // The digits are columns of their own, apart from the branch and the account, so the four
        // edits fill four fields of the row.
        edit(conta, "DBEdit7", "CODIGO_AGENCIA_FORNECEDOR", "Agência");
        edit(conta, "DBEdit9", "DIGITO_AGENCIA_FORNECEDOR", "Dígito");
        edit(conta, "DBEdit8", "CONTA_CORRENTE_FORNECEDOR", "Conta Corrente");
        edit(conta, "DBEdit10", "DIGITO_CONTA_FORNECEDOR", "Dígito");
        if (!controle(QStringLiteral("AdrockDBRadioGroup12"))) {
            auto *finalidade = forms::control<ui::DBRadioGroup>(conta, "AdrockDBRadioGroup12", ui::ControlKind::TDBRadioGroup);
            finalidade->setTitle(QStringLiteral("Finalidade"));
            finalidade->SetDataSource(origem);
            finalidade->SetDataField(QStringLiteral("FINALIDADE_DOC"));
            colunaDe(conta)->addWidget(finalidade);
        }
    }
    // The account types of HSBC's account sheet and of the old Bradesco tracked titles' sheet, and that sheet's
    // document type, shown by their codes; leaving them defaults the row.
    const auto grupo = [&](const char *folha, const char *nome, const char *coluna, const QStringList &codigos) -> ui::DBRadioGroup * {
        QWidget *f = controle(latin(folha));
        // Null also when the group already exists, so the callers below attach an exit rule only
        // to a group made here and never twice to the same one.
        if (!f || controle(latin(nome)))
            return nullptr;
        auto *g = forms::control<ui::DBRadioGroup>(f, nome, ui::ControlKind::TDBRadioGroup);
        // The codes serve as both captions and stored values: the item shown as "1" writes "1".
        g->SetItems(codigos);
        g->SetValues(codigos);
        g->SetDataSource(origem);
        g->SetDataField(latin(coluna));
        colunaDe(f)->addWidget(g);
        return g;
    };
    const QStringList tiposConta{QStringLiteral("1"), QStringLiteral("2")};
    if (ui::DBRadioGroup *g = grupo("TabSheet1", "AdrockDBRadioGroup6", "TIPO_CONTA", tiposConta))
        new SaidaGrupo(g, [this] {
            if (editando())
                DefaultSaidaCampo(QStringLiteral("AdrockDBRadioGroup6"), linha());
        });
    ui::DBRadioGroup *contaDda = grupo("TabDDA", "cxDBRadioGroup10", "TIPO_CONTA", tiposConta);
    grupo("TabDDA", "cxDBRadioGroup18", "TIPO_DOCUMENTO",
          {QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("04"), QStringLiteral("05")});
    if (contaDda)
        new SaidaGrupo(contaDda, [this] {
            // Only while the document type is offered: it takes its default and the focus.
            if (!editando() || !visivel(QStringLiteral("cxDBRadioGroup18")))
                return;
            DefaultSaidaCampo(QStringLiteral("cxDBRadioGroup10"), linha());
            // The group takes the focus on its chosen item.
            auto *documento = controle<ui::DBRadioGroup>(QStringLiteral("cxDBRadioGroup18"));
            // With nothing chosen ItemIndex is -1 and the first item takes the focus; with the
            // third item chosen it is 2 and that one does. The group is used without a null check
            // because the visibility test above has already found it.
            if (QRadioButton *item = documento->button(std::max(0, documento->ItemIndex())))
                item->setFocus();
        });
    if (QWidget *aba = controle(QStringLiteral("TabHSBC"))) {
        edit(aba, "DBEdit3", "VALOR", "Valor");
        if (!controle(QStringLiteral("Label17")))
            colunaDe(aba)->addWidget(forms::control<QLabel>(aba, "Label17", ui::ControlKind::None, QStringLiteral("Código Pagamento INSS")));
    }
}

// Arranges the entry-form sheet for modality `codigo`. Bank 399 uses HSBC's rule and any other
// bank the old Bradesco one, so callers must first make sure that one of those two pages applies.
// `mostrando` tells the rule that the page is being shown.
void TF_Titulo_Pagar_Detalhe_Modalidade::ArrumaFolhasBanco(const QString &codigo, bool mostrando)
{
    if (!MainTable || !MainTable->Active())
        return;
    dataset::Query &m = linha();
    const QVariant fornecedor = m.FieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR")).Value();
    const bool novo = m.State() == dataset::dsInsert;
    const FolhaFormaLancamento r =
        banco() == 399 ? FolhaHSBC(codigo, novo, fornecedor, mostrando) : FolhaBradescoPagfor(codigo, novo, fornecedor, mostrando);
    // The sheet's state goes first, because the DOC/TED rule then applies its own state on top of
    // it. In the other order the sheet's state could undo the choice between the two purpose
    // groups.
    aplica(r.estado);
    if (r.tipoDocTed)
        TipoDocTedClick();
    // The rule names the bank edit whose exit must run, and an empty name means none. It comes
    // after the state is applied, so the exit works on the sheet as finally arranged.
    if (!r.saidaBanco.isEmpty())
        SaidaBancoFornecedor(r.saidaBanco);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::SaidaBancoFornecedor(const QString &edit)
{
    // The favoured account's bank edits and the boleto bank edits are told apart by their pages' tables; each exit
    // passes over a name that is not its own.
    BancoContaExit(edit);
    BancoBoletoExit(edit);
}

// Brings the old Bradesco and HSBC pages into line with the row when they are shown. It relies on
// the tabs' visibility and on the layout read by DBEdit2Exit, so both must be settled first.
void TF_Titulo_Pagar_Detalhe_Modalidade::MostraFolhasBanco()
{
    if (!MainTable || !MainTable->Active())
        return;
    // Read once and used for both the PIX test and the sheet. Modalities "45" and "47" are the
    // ones that skip the account bank's name.
    const QString m = modalidade();
    // The old Bradesco account bank's name, for every row but a PIX one.
    if (auto *contaBradesco = controle<QLineEdit>(QStringLiteral("DBEdit19"));
        contaBradesco && m != QLatin1String("45") && m != QLatin1String("47") && !contaBradesco->text().isEmpty())
        BancoContaExit(QStringLiteral("DBEdit19"));
    // A Bradesco bank with the CNAB 240 layout is left alone here. Any other layout text, even an
    // empty one, is treated as the old page.
    if (abaVisivel(controle(QStringLiteral("TabBradesco"))) && m_leiautePagfor != QLatin1String("CNAB 240"))
        ArrumaFolhasBanco(m, true);
    else if (abaVisivel(controle(QStringLiteral("TabHSBC"))))
        ArrumaFolhasBanco(m, true);
}

// Locks the favoured party's account when the title names one. It only locks and never releases,
// so it has to run after any rule that unlocks those fields, as TipoChaveBanrisulClick does by
// calling it last.
void TF_Titulo_Pagar_Detalhe_Modalidade::BloqueiaFavorecido()
{
    // A title without a favoured party, with a code of 0 or less, leaves the controls as other
    // rules set them.
    if (!MainTable || titulo().FieldByName(QStringLiteral("CODIGO_FAVORECIDO")).AsInteger() <= 0)
        return;
    // The supplier-bank look-ups of every page but Banrisul's, Safra's and Sofisa's.
    for (const char *nome : {"SpeedButton2", "SpeedButton8", "psqBancoBB1", "psqBancoReal1", "psqBancoUnb1", "psqBancoCtb1", "psqBancoItau1",
                             "psqBancoSantander1", "psqBancoBradesco", "SpeedButton29"})
        if (QWidget *w = controle(latin(nome)))
            w->setEnabled(false);
    // Edits are matched by the column they are bound to and not by name, so those made in code on
    // the bank pages are covered too. A new edit on one of these columns is locked without being
    // listed; a new column must be added here.
    const QSet<QString> colunas{QStringLiteral("CODIGO_BANCO_FORNECEDOR"),   QStringLiteral("CODIGO_AGENCIA_FORNECEDOR"),
                                QStringLiteral("DIGITO_AGENCIA_FORNECEDOR"), QStringLiteral("DIGITO_CONTA_FORNECEDOR"),
                                QStringLiteral("RAZAO_SOCIAL_FAVORECIDO"),   QStringLiteral("CONTA_CORRENTE_FORNECEDOR"),
                                QStringLiteral("CNPJ_CPF_FAVORECIDO")};
    const QList<ui::DBEdit *> edits = findChildren<ui::DBEdit *>();
    // The data field is put in upper case before the comparison because the set holds upper-case
    // names and its look-up is exact.
    for (ui::DBEdit *e : edits)
        if (colunas.contains(e->DataField().toUpper()))
            e->SetReadOnly(true);
    const QColor face = QApplication::palette().color(QPalette::Button);
    // Each read-only edit gets the button colour, including those locked earlier for another
    // reason, so that locked edits look alike. This needs its own loop after the locking one.
    for (ui::DBEdit *e : edits)
        if (e->isReadOnly())
            ui::setControlColor(e, face);
    // A group with no field behind it gives null and is passed over. The person type is made
    // read-only on every page that shows it, among them the groups added by montaMostraAbas.
    for (ui::DBRadioGroup *g : findChildren<ui::DBRadioGroup *>())
        if (g->Field() && g->Field()->FieldName().compare(QLatin1String("TIPO_PESSOA_FAVORECIDO"), Qt::CaseInsensitive) == 0)
            g->SetReadOnly(true);
}

} // namespace korva::payables
