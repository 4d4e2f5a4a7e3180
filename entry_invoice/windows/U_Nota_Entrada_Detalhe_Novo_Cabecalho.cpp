#include "entry_invoice/windows/U_Nota_Entrada_Detalhe_Novo.h"
#include "entry_invoice/windows/U_Nota_Entrada_Detalhe_Novo_Internal.h"

#include "entry_invoice/core/NotaEntradaRegistro.h"
#include "entry_invoice/core/NotaEntradaTotais.h"
#include "entry_invoice/windows/NotaEntradaServicos.h"
#include "forms/kit/FormKit.h"
#include "forms/kit/ModuleApplication.h"
#include "forms/lookups/U_PesquisaGlobal.h"
#include "forms/lookups/U_PesquisaGlobal5.h"
#include "globals/U_KORVA.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/ui/ControlKind.h"
#include "platform/ui/DataControls.h"
#include <QAction>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>


using namespace korva::globals;
using namespace korva::core;

namespace korva::entry_invoice {

using namespace korva;
using namespace internal;

// --- Model, series, origin; the lower tabs ------------------------------------------------------------------

void TF_Nota_Entrada_Detalhe_Novo::criaAbasInferiores(dataset::DataSource *nota)
{
    auto lista = [this](const char *name, const QString &sql) {
        auto *q = new dataset::Query(this);
        q->setObjectName(QString::fromLatin1(name));
        q->SQL().SetText(sql);
        auto *ds = new dataset::DataSource(this);
        ds->SetDataSet(q);
        return std::pair{q, ds};
    };
    auto combo = [&](QWidget *pai, const char *name, const char *field, dataset::DataSource *fonte) {
        auto *c = forms::control<ui::DBLookupComboBox>(pai, name, ControlKind::TDBLookupComboBox);
        c->SetDataSource(nota);
        c->SetDataField(QString::fromLatin1(field));
        c->SetListSource(fonte);
        c->SetKeyField(QStringLiteral("CODIGO"));
        c->SetListField(QStringLiteral("DESCRICAO"));
        return c;
    };

    // "Transporte"
    PnlTransporte = forms::control<QWidget>(tbsTransporte, "PnlTransporte", ControlKind::TPanel);
    (new QVBoxLayout(tbsTransporte))->addWidget(PnlTransporte);
    auto *transporte = new QVBoxLayout(PnlTransporte);
    Panel4 = forms::control<QWidget>(PnlTransporte, "Panel4", ControlKind::TPanel);
    auto *linha4 = new QHBoxLayout(Panel4);
    linha4->setContentsMargins(0, 0, 0, 0);
    auto [frete, fonteFrete] = lista("Q_ModalidadeFrete", pesquisaModalidadeFrete(QString()).sql);
    Q_ModalidadeFrete = frete;
    DBLookupComboBox2 = combo(Panel4, "DBLookupComboBox2", "TIPO_FRETE", fonteFrete);
    Pn_ModalidadeFrete = linhaDe(Panel4, "Pn_ModalidadeFrete", "Modalidade Frete", {DBLookupComboBox2}, &Label17);
    DBEdit17 = editDe(Panel4, "DBEdit17", "CODIGO_MODALIDADE_TRANSPORTE", nota);
    b_modalidade = botaoDe(Panel4, "b_modalidade", DBEdit17);
    DBText19 = editDe(Panel4, "DBText19", "DESCRICAO_MODALIDADE_TRANSP", nota, true);
    Pn_ModalidadeTransporte = linhaDe(Panel4, "Pn_ModalidadeTransporte", "Modalidade Transporte", {DBEdit17, b_modalidade, DBText19}, &Label20);
    DBEdit13 = editDe(Panel4, "DBEdit13", "SEQUENCIAL_TRANSPORTADORA", nota);
    b_transportadora = botaoDe(Panel4, "b_transportadora", DBEdit13);
    DBText18 = editDe(Panel4, "DBText18", "RAZAO_SOCIAL", nota, true);
    for (QWidget *w : {Pn_ModalidadeFrete, Pn_ModalidadeTransporte, linhaDe(Panel4, "Panel24", "Transportadora", {DBEdit13, b_transportadora, DBText18})})
        linha4->addWidget(w);
    transporte->addWidget(Panel4);
    DBEdit12 = editDe(PnlTransporte, "DBEdit12", "QUANTIDADE_VOLUMES", nota);
    DBEdit18 = editDe(PnlTransporte, "DBEdit18", "ESPECIE_VOLUMES", nota);
    transporte->addWidget(linhaDe(PnlTransporte, "PnlQuantVol", "Quantidade Volumes", {DBEdit12, new QLabel(QStringLiteral("Espécie Volumes")), DBEdit18}));
    DBEdit14 = editDe(PnlTransporte, "DBEdit14", "PLACA_VEICULO", nota);
    DBEdit15 = editDe(PnlTransporte, "DBEdit15", "UF_PLACA", nota);
    pnlPlaca = linhaDe(PnlTransporte, "pnlPlaca", "Placa Veículo / UF", {DBEdit14, DBEdit15});
    DBEdit19 = editDe(PnlTransporte, "DBEdit19", "ORIGEM_FRETE", nota);
    btnCidadeOrigem = botaoDe(PnlTransporte, "btnCidadeOrigem", DBEdit19);
    DBText3 = editDe(PnlTransporte, "DBText3", "CID_ORIG_DESC", nota, true);
    DBEdit22 = editDe(PnlTransporte, "DBEdit22", "DESTINO_FRETE", nota);
    btnCidadeDestino = botaoDe(PnlTransporte, "btnCidadeDestino", DBEdit22);
    DBText20 = editDe(PnlTransporte, "DBText20", "CID_DEST_DESC", nota, true);
    transporte->addWidget(linhaDe(PnlTransporte, "Panel41", nullptr,
                                  {pnlPlaca, new QLabel(QStringLiteral("Município Origem")), DBEdit19, btnCidadeOrigem, DBText3,
                                   new QLabel(QStringLiteral("Município Destino")), DBEdit22, btnCidadeDestino, DBText20}));

    // "Contábil"
    auto *contabil = new QVBoxLayout(tbsContabil);
    DBEdit23 = editDe(tbsContabil, "DBEdit23", "CODIGO_EMPENHO", nota);
    b_empenho = botaoDe(tbsContabil, "b_empenho", DBEdit23);
    DBText4 = editDe(tbsContabil, "DBText4", "DESCRICAO_EMPENHO", nota, true);
    contabil->addWidget(linhaDe(tbsContabil, "pnEmpenho", "Empenho", {DBEdit23, b_empenho, DBText4}, &L_Empenho));
    L_Empenho->setObjectName(QStringLiteral("L_Empenho"));
    DBEdit24 = editDe(tbsContabil, "DBEdit24", "CODIGO_OBJETO_CUSTO", nota);
    b_objeto_custo = botaoDe(tbsContabil, "b_objeto_custo", DBEdit24);
    DBText5 = editDe(tbsContabil, "DBText5", "DESCRICAO_OBJETO_CUSTO", nota, true);
    contabil->addWidget(linhaDe(tbsContabil, "pnObjetoCusto", "Código Objeto Custo", {DBEdit24, b_objeto_custo, DBText5}));

    // "Energia"
    auto [ligacao, fonteLigacao] = lista("qryTipoLigacao", QStringLiteral("SELECT CODIGO_TIPO_LIGACAO CODIGO, DESCRICAO FROM KORVA_FIS.V_TIPO_LIGACAO ORDER BY 1"));
    auto [tensao, fonteTensao] = lista("qryGrupoTensao", QStringLiteral("SELECT CODIGO_GRUPO_TENSAO CODIGO, DESCRICAO FROM KORVA_FIS.V_GRUPO_TENSAO ORDER BY 1"));
    qryTipoLigacao = ligacao;
    qryGrupoTensao = tensao;
    cmbTipoLigacao = combo(pnlNotaEnergiaEletrica, "cmbTipoLigacao", "CODIGO_TIPO_LIGACAO", fonteLigacao);
    cmbGrupoTensao = combo(pnlNotaEnergiaEletrica, "cmbGrupoTensao", "CODIGO_GRUPO_TENSAO", fonteTensao);
    auto *energia = new QFormLayout(pnlNotaEnergiaEletrica);
    energia->addRow(QStringLiteral("Tipo Ligação"), cmbTipoLigacao);
    energia->addRow(QStringLiteral("Grupo Tensão"), cmbGrupoTensao);
}

void TF_Nota_Entrada_Detalhe_Novo::ligaCadastros()
{
    auto liga = [this](QToolButton *b, void (TF_Nota_Entrada_Detalhe_Novo::*f)()) {
        connect(b, &QToolButton::clicked, this, [this, f] { forms::guarded([this, f] { (this->*f)(); }); });
    };
    liga(b_NF_Origem, &TF_Nota_Entrada_Detalhe_Novo::b_NF_OrigemClick);
    liga(b_modalidade, &TF_Nota_Entrada_Detalhe_Novo::b_modalidadeClick);
    liga(b_transportadora, &TF_Nota_Entrada_Detalhe_Novo::b_transportadoraClick);
    liga(btnCidadeOrigem, &TF_Nota_Entrada_Detalhe_Novo::btnCidadeOrigemClick);
    liga(btnCidadeDestino, &TF_Nota_Entrada_Detalhe_Novo::btnCidadeDestinoClick);
    liga(b_moeda, &TF_Nota_Entrada_Detalhe_Novo::b_moedaClick);
    liga(b_solicitante, &TF_Nota_Entrada_Detalhe_Novo::b_solicitanteClick);
    liga(b_empenho, &TF_Nota_Entrada_Detalhe_Novo::b_empenhoClick);
    liga(b_objeto_custo, &TF_Nota_Entrada_Detalhe_Novo::b_objeto_custoClick);
    liga(SpeedButton7, &TF_Nota_Entrada_Detalhe_Novo::SpeedButton7Click);
    liga(SbtContaCorrente, &TF_Nota_Entrada_Detalhe_Novo::SbtContaCorrenteClick);
    liga(b_comissaoentidade, &TF_Nota_Entrada_Detalhe_Novo::b_comissaoentidadeClick);
    const std::pair<ui::DBEdit *, void (TF_Nota_Entrada_Detalhe_Novo::*)()> saidas[] = {
        {DBEdtModeloDocumento, &TF_Nota_Entrada_Detalhe_Novo::DBEdtModeloDocumentoExit},
        {DBEdit_SERIE, &TF_Nota_Entrada_Detalhe_Novo::DBEdit3Exit},
        {DBEdit17, &TF_Nota_Entrada_Detalhe_Novo::DBEdit17Exit},
        {DBEdit13, &TF_Nota_Entrada_Detalhe_Novo::DBEdit13Exit},
        {DBEdit19, &TF_Nota_Entrada_Detalhe_Novo::DBEdit19Exit},
        {DBEdit22, &TF_Nota_Entrada_Detalhe_Novo::DBEdit22Exit},
        {DBEdit_CODIGO_INDICE, &TF_Nota_Entrada_Detalhe_Novo::DBEdit31Exit},
        {DBEdit11, &TF_Nota_Entrada_Detalhe_Novo::DBEdit11Exit},
        {DBEdit23, &TF_Nota_Entrada_Detalhe_Novo::DBEdit23Exit},
        {DBEdit24, &TF_Nota_Entrada_Detalhe_Novo::DBEdit24Exit},
        {DBEdit16, &TF_Nota_Entrada_Detalhe_Novo::DBEdit16Exit},
        {DBContaCorrente, &TF_Nota_Entrada_Detalhe_Novo::DBContaCorrenteExit},
        {DBE_ComissaoEntidade, &TF_Nota_Entrada_Detalhe_Novo::DBE_ComissaoEntidadeExit},
    };
    for (const auto &[edit, f] : saidas)
        edit->OnExit = [this, f = f](QObject *) { (this->*f)(); };
}

QVariant TF_Nota_Entrada_Detalhe_Novo::pesquisa(const PesquisaCabecalho &p, int resultField, bool wordSearch)
{
    if (!forms::F_PesquisaGlobal)
        return QVariant();
    forms::TF_PesquisaGlobal &d = *forms::F_PesquisaGlobal;
    d.Query->SQL().SetText(p.sql);
    // Only this look-up's values: nothing left over from the one before.
    for (int i = 0; i < d.Query->Params().Count(); ++i)
        d.Query->Params()[i].Clear();
    for (const db::Param &v : p.params)
        if (dataset::Param *q = d.Query->Params().FindParam(v.name))
            q->SetValue(v.value);
    d.ResultField = resultField;
    d.WordSearch = wordSearch;
    return d.Open();
}

void TF_Nota_Entrada_Detalhe_Novo::saiCampo(ui::DBEdit *edit, const std::function<void()> &regra)
{
    if (!MainTable)
        return;
    try {
        regra();
    } catch (...) {
        if (edit->isVisible() && edit->isEnabled())
            edit->setFocus();
        throw;
    }
}

bool TF_Nota_Entrada_Detalhe_Novo::temFornecedor()
{
    if (!campo(nota(), "CODIGO_FORNECEDOR").isNull())
        return true;
    MessageDlg(QString::fromLatin1(kInformeFornecedor), mtWarning, mbOK);
    if (DBEdit1->isEnabled() && DBEdit1->isVisible())
        DBEdit1->setFocus();
    return false;
}

void TF_Nota_Entrada_Detalhe_Novo::DBEdtModeloDocumentoExit()
{
    dataset::Query &q = nota();
    const ResultadoModelo r = [&] {
        try {
            return saiModelo(q, q.connection(), v_codigo_modelo_documento_old, categoria.NFeEstorno);
        } catch (...) {
            DBEdtModeloDocumento->setFocus();
            throw;
        }
    }();
    mostraAba(PageControl2, tbsEnergia, r.abaEnergia);
    if (r.abaTransporte) {
        mostraAba(PageControl2, tbsTransporte, *r.abaTransporte);
        if (*r.abaTransporte)
            configuraTransporteCte();
        exibePageControlInferior();
    } else {
        exibePageControlInferior();
    }
    if (m_parceiro)
        m_parceiro->atualizaTransportadoraParceiro(transporteCte());
    v_codigo_modelo_documento_old = texto(q, "CODIGO_MODELO_DOCUMENTO");
    ExibeChaveAcesso();
    exibeConsultaChaveAcesso();
}

void TF_Nota_Entrada_Detalhe_Novo::DBEdit3Exit()
{
    dataset::Query &q = nota();
    if (q.State() != dataset::dsEdit && q.State() != dataset::dsInsert)
        return;
    const std::optional<QString> serie = serieDoModelo(q.connection(), texto(q, "CODIGO_MODELO_DOCUMENTO"), DBEdit_SERIE->text());
    if (serie)
        q.FieldByName(QStringLiteral("SERIE")).SetValue(*serie);
}

void TF_Nota_Entrada_Detalhe_Novo::configuraAbaEnergia()
{
    dataset::Query &q = nota();
    mostraAba(PageControl2, tbsEnergia, entry_invoice::configuraAbaEnergia(q, q.connection(), !m_mostrando));
}

void TF_Nota_Entrada_Detalhe_Novo::aplicaTransporte(const EstadoTransporte &e)
{
    PnlTransporte->setEnabled(e.painel);
    Panel4->setEnabled(e.painel);
    Pn_ModalidadeFrete->setEnabled(e.modalidadeFrete);
    Label17->setEnabled(e.modalidadeFrete);
    Pn_ModalidadeTransporte->setEnabled(e.modalidadeTransporte);
    Label20->setEnabled(e.modalidadeTransporte);
}

void TF_Nota_Entrada_Detalhe_Novo::configuraTransporteCte()
{
    dataset::Query &q = nota();
    const std::optional<EstadoTransporte> e = entry_invoice::configuraTransporteCte(q, q.connection(), abaVisivel(PageControl2, tbsTransporte),
                                                                                   v_sequencial_categoria_entrada_old, v_codigo_modelo_documento_old);
    if (!e)
        return;
    aplicaTransporte(*e);
    if (e->saiModalidade)
        DBEdit17Exit();
}

void TF_Nota_Entrada_Detalhe_Novo::b_NF_OrigemClick()
{
    dataset::Query &q = nota();
    if (!forms::F_PesquisaGlobal5 || !m_parceiro)
        return;
    DBEditNotaOrigem->setFocus();
    const bool fornecedor = !m_parceiro->parceiroCliente;
    const PesquisaCabecalho p =
        pesquisaNotaOrigem(fornecedor, campo(q, "CODIGO_EMPRESA"), campo(q, fornecedor ? "CODIGO_FORNECEDOR" : "CODIGO_CLIENTE"));
    const QVariant escolhida = forms::F_PesquisaGlobal5->Open(p.sql, p.params, 5, 1, 1, forms::pgWordSearch);
    if (escolhida.isNull() || !tomaNotaOrigem(q, q.connection(), fornecedor, escolhida.toDouble()))
        return;
    // The partner's rules follow, as if its edit had been left.
    DBEdit1Exit();
}

// --- Register fields ---------------------------------------------------------------------------------------

void TF_Nota_Entrada_Detalhe_Novo::exibePlacaVeiculo(bool visivel)
{
    pnlPlaca->setVisible(visivel);
}

void TF_Nota_Entrada_Detalhe_Novo::b_modalidadeClick()
{
    if (!b_modalidade->isEnabled())
        return;
    DBEdit17->setFocus();
    const QVariant v = pesquisa({QStringLiteral("SELECT codigo_modalidade_transporte \"Código\", descricao_modalidade_transp \"Descrição\"\n"
                                                "  FROM KORVA_MAT.MODALIDADE_TRANSPORTE\n"
                                                " WHERE descricao_modalidade_transp like :wordsearch "),
                                 {}},
                                1, true);
    if (toma(v, "CODIGO_MODALIDADE_TRANSPORTE"))
        DBEdit17Exit();
}

void TF_Nota_Entrada_Detalhe_Novo::DBEdit17Exit()
{
    saiCampo(DBEdit17, [this] {
        const std::optional<bool> placa = saiModalidadeTransporte(nota(), nota().connection());
        if (placa)
            exibePlacaVeiculo(*placa);
    });
}

void TF_Nota_Entrada_Detalhe_Novo::b_transportadoraClick()
{
    if (!b_transportadora->isEnabled())
        return;
    DBEdit13->setFocus();
    const QVariant v = pesquisa({QStringLiteral("SELECT Razao_Social \"Razão Social\", Sequencial_Transportadora \"Código\"\n"
                                                "  FROM KORVA_VEN.TRANSPORTADORA\n"
                                                " WHERE razao_social like :wordsearch "),
                                 {}},
                                2, true);
    if (toma(v, "SEQUENCIAL_TRANSPORTADORA"))
        DBEdit13Exit();
}

void TF_Nota_Entrada_Detalhe_Novo::DBEdit13Exit()
{
    if (b_transportadora->isEnabled())
        saiCampo(DBEdit13, [this] { saiTransportadora(nota(), nota().connection()); });
}

void TF_Nota_Entrada_Detalhe_Novo::pesquisaCidade(ui::DBEdit *edit, QToolButton *botao, const char *coluna, void (TF_Nota_Entrada_Detalhe_Novo::*sai)())
{
    if (!botao->isEnabled() || !forms::F_PesquisaGlobal5)
        return;
    edit->setFocus();
    if (toma(forms::F_PesquisaGlobal5->Open(QStringLiteral("SELECT id_cidade \"Código\", Descricao \"Cidade\", UF FROM KORVA_FIN.CIDADE"), 1, 2, 1,
                                            forms::pgWordSearch),
             coluna))
        (this->*sai)();
}

void TF_Nota_Entrada_Detalhe_Novo::btnCidadeOrigemClick()
{
    pesquisaCidade(DBEdit19, btnCidadeOrigem, "ORIGEM_FRETE", &TF_Nota_Entrada_Detalhe_Novo::DBEdit19Exit);
}

void TF_Nota_Entrada_Detalhe_Novo::btnCidadeDestinoClick()
{
    pesquisaCidade(DBEdit22, btnCidadeDestino, "DESTINO_FRETE", &TF_Nota_Entrada_Detalhe_Novo::DBEdit22Exit);
}

void TF_Nota_Entrada_Detalhe_Novo::DBEdit19Exit()
{
    saiCidadeFrete(nota(), nota().connection(), true);
}

void TF_Nota_Entrada_Detalhe_Novo::DBEdit22Exit()
{
    saiCidadeFrete(nota(), nota().connection(), false);
}

void TF_Nota_Entrada_Detalhe_Novo::b_moedaClick()
{
    if (!b_moeda->isEnabled())
        return;
    DBEdit_CODIGO_INDICE->setFocus();
    if (toma(pesquisa({QStringLiteral("SELECT descricao \"Descrição\", codigo_indice \"Código\" FROM KORVA_FIN.INDICE"), {}}, 2, false), "CODIGO_INDICE"))
        DBEdit31Exit();
}

void TF_Nota_Entrada_Detalhe_Novo::DBEdit31Exit()
{
    saiMoeda(nota(), nota().connection());
}

void TF_Nota_Entrada_Detalhe_Novo::b_solicitanteClick()
{
    if (!b_solicitante->isEnabled())
        return;
    const QVariant v = pesquisa({QStringLiteral("SELECT f.nome \"Nome\", f.codigo_funcionario \"Código\"\n"
                                                "  FROM KORVA_RH.FUNCIONARIO f, KORVA_VEN.ENTIDADE e\n"
                                                " WHERE f.id_entidade = e.id_entidade\n"
                                                "and f.nome like :wordsearch"),
                                 {}},
                                2, true);
    if (toma(v, "CODIGO_FUNCIONARIO"))
        DBEdit11Exit();
}

void TF_Nota_Entrada_Detalhe_Novo::DBEdit11Exit()
{
    saiCampo(DBEdit11, [this] { saiSolicitante(nota(), nota().connection()); });
}

void TF_Nota_Entrada_Detalhe_Novo::b_empenhoClick()
{
    if (!b_empenho->isEnabled())
        return;
    DBEdit23->setFocus();
    if (toma(pesquisa(pesquisaEmpenho(plano_contas_unificado, campo(nota(), "CODIGO_EMPRESA")), 2, false), "CODIGO_EMPENHO"))
        DBEdit23Exit();
}

void TF_Nota_Entrada_Detalhe_Novo::DBEdit23Exit()
{
    saiCampo(DBEdit23, [this] {
        m_conta = ContaDaNota();
        saiEmpenho(nota(), nota().connection(), plano_contas_unificado, &m_conta);
        if (plano_contas_unificado && !DBEdit23->text().trimmed().isEmpty())
            b_objeto_custo->setEnabled(m_conta.objetoCustoLivre);
    });
}

void TF_Nota_Entrada_Detalhe_Novo::b_objeto_custoClick()
{
    if (!b_objeto_custo->isEnabled())
        return;
    DBEdit24->setFocus();
    dataset::Query &q = nota();
    if (plano_contas_unificado) {
        m_conta = verificaContaContabil(q, q.connection());
        b_objeto_custo->setEnabled(m_conta.objetoCustoLivre);
    }
    if (toma(pesquisa(pesquisaObjetoCusto(plano_contas_unificado, m_conta), 2, false), "CODIGO_OBJETO_CUSTO"))
        DBEdit24Exit();
}

void TF_Nota_Entrada_Detalhe_Novo::DBEdit24Exit()
{
    saiCampo(DBEdit24, [this] { saiObjetoCusto(nota(), nota().connection()); });
}

void TF_Nota_Entrada_Detalhe_Novo::SpeedButton7Click()
{
    if (!forms::F_PesquisaGlobal5)
        return;
    dataset::Query &q = nota();
    const PesquisaCabecalho p = pesquisaRecepcaoProduto(q.connection(), q);
    if (toma(forms::F_PesquisaGlobal5->Open(p.sql, p.params, 1, 1, 1, forms::pgWordSearch), "ID_RECEPCAO_PRODUTO"))
        DBEdit16Exit();
}

void TF_Nota_Entrada_Detalhe_Novo::DBEdit16Exit()
{
    saiCampo(DBEdit16, [this] { saiRecepcaoProduto(nota(), nota().connection()); });
}

void TF_Nota_Entrada_Detalhe_Novo::SbtContaCorrenteClick()
{
    if (!categoria.valida_comissao || !forms::F_PesquisaGlobal5 || !temFornecedor())
        return;
    dataset::Query &q = nota();
    const PesquisaCabecalho p = pesquisaContaCorrenteAgente(q.connection(), q);
    if (toma(forms::F_PesquisaGlobal5->Open(p.sql, p.params, 4, 1, 1, forms::pgWordSearch), "ID_CONTA_CORRENTE_AGENTE"))
        DBContaCorrenteExit();
}

void TF_Nota_Entrada_Detalhe_Novo::DBContaCorrenteExit()
{
    if (categoria.valida_comissao && !saiContaCorrenteAgente(nota(), nota().connection()))
        DBContaCorrente->setFocus();
}

void TF_Nota_Entrada_Detalhe_Novo::b_comissaoentidadeClick()
{
    if (!(categoria.valida_comissao_compra || categoria.valida_fechamento_frete_compra) || !forms::F_PesquisaGlobal5 || !temFornecedor())
        return;
    dataset::Query &q = nota();
    const PesquisaCabecalho p = pesquisaComissaoEntidade(q.connection(), q, tipoFechamentoEntidade(categoria.valida_comissao_compra));
    if (toma(forms::F_PesquisaGlobal5->Open(p.sql, p.params, 4, 1, 1, forms::pgWordSearch), "ID_CONTA_CORRENTE_ENTIDADE"))
        DBE_ComissaoEntidadeExit();
}

void TF_Nota_Entrada_Detalhe_Novo::DBE_ComissaoEntidadeExit()
{
    if ((categoria.valida_comissao_compra || categoria.valida_fechamento_frete_compra) &&
        !saiComissaoEntidade(nota(), nota().connection(), tipoFechamentoEntidade(categoria.valida_comissao_compra)))
        DBE_ComissaoEntidade->setFocus();
}

} // namespace korva::entry_invoice
