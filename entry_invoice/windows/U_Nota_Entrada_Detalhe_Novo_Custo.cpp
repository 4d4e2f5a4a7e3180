#include "entry_invoice/windows/U_Nota_Entrada_Detalhe_Novo.h"
#include "entry_invoice/windows/U_Nota_Entrada_Detalhe_Novo_Internal.h"

#include "entry_invoice/core/DistribuicaoCustoNota.h"
#include "entry_invoice/core/ParcelasNota.h"
#include "entry_invoice/core/TributacaoNota.h"
#include "forms/kit/ModuleApplication.h"
#include "forms/lookups/U_PesquisaGlobal5.h"
#include "globals/U_KORVA.h"
#include "items/windows/U_Nota_Entrada_Detalhe_Custo_Novo.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/ui/DBGrid.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

// The "Financeiro" tab: the invoice's financial distribution and its payable titles. The rules live in
// the core (DistribuicaoCustoNota, ParcelasNota); the tab reads its controls, calls them and shows what
// they answer through the message service.

namespace korva::entry_invoice {

using namespace internal;
using namespace korva::core;
using namespace korva::globals;

namespace {

void mostra(const RecusaCusto &r)
{
    MessageDlg(r.texto, r.tipo, mbOK);
}

// The read-only columns of a grid: field and title.
void colunas(ui::DBGrid *grade, std::initializer_list<std::pair<const char *, const char *>> lista)
{
    for (auto [field, title] : lista) {
        ui::GridColumn c;
        c.FieldName = QString::fromLatin1(field);
        c.Title = QString::fromUtf8(title);
        c.ReadOnly = true;
        grade->AddColumn(c);
    }
}

QString moeda(double v)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', 2);
}

} // namespace

void TF_Nota_Entrada_Detalhe_Novo::montaAbaCusto()
{
    // The tab's row of title buttons goes on top, the distribution and the titles below it.
    if (auto *linha = qobject_cast<QBoxLayout *>(TabSheetCusto->layout()))
        linha->setDirection(QBoxLayout::TopToBottom);

    auto query = [this](const char *name, const QString &sql, dataset::DataSource **fonte) {
        auto *q = new dataset::Query(this);
        q->setObjectName(QString::fromLatin1(name));
        q->SQL().SetText(sql);
        *fonte = new dataset::DataSource(this);
        (*fonte)->SetDataSet(q);
        return q;
    };
    Q_DistribuicaoCusto = query("Q_DistribuicaoCusto", SQLDistribuicaoCusto(), &DS_DistribuicaoCusto);
    Q_Titulo_Pagar = query("Q_Titulo_Pagar", SQLTitulosPagarNota(), &DS_Titulo_Pagar);

    GrDistribuicao = forms::control<QGroupBox>(TabSheetCusto, "GrDistribuicao", ControlKind::TGroupBox);
    GrDistribuicao->setTitle(QStringLiteral(" Distribuição Financeira "));
    auto *dist = new QVBoxLayout(GrDistribuicao);
    Edit2 = forms::control<QLineEdit>(GrDistribuicao, "Edit2", ControlKind::TEdit);
    btnPesquisaTabela = forms::control<QToolButton>(GrDistribuicao, "btnPesquisaTabela", ControlKind::TSpeedButton);
    btnPesquisaTabela->setText(QStringLiteral("..."));
    btnAplicaTabela = forms::control<QToolButton>(GrDistribuicao, "btnAplicaTabela", ControlKind::TSpeedButton);
    btnAplicaTabela->setText(QStringLiteral("Aplicar"));
    lblTabela = new QLabel(GrDistribuicao);
    dist->addWidget(linhaDe(GrDistribuicao, "pnlTabela", "Tabela", {Edit2, btnPesquisaTabela, btnAplicaTabela, lblTabela}));
    auto botao = [](QWidget *pai, const char *name, const char *hint) {
        auto *b = forms::control<QToolButton>(pai, name, ControlKind::TSpeedButton);
        b->setText(QString::fromUtf8(hint).trimmed().section(QLatin1Char(' '), 0, 0));
        b->setToolTip(QString::fromUtf8(hint));
        return b;
    };
    b_AdicionaCusto = botao(GrDistribuicao, "b_AdicionaCusto", "Adiciona registro ");
    b_ModificaCusto = botao(GrDistribuicao, "b_ModificaCusto", "Modifica registro ");
    b_ExcluiCusto = botao(GrDistribuicao, "b_ExcluiCusto", "Exclui registro ");
    dist->addWidget(linhaDe(GrDistribuicao, "pnlBotoesCusto", nullptr, {b_AdicionaCusto, b_ModificaCusto, b_ExcluiCusto}));
    view_DistribuicaoCusto = forms::control<ui::DBGrid>(GrDistribuicao, "view_DistribuicaoCusto", ControlKind::None);
    view_DistribuicaoCusto->SetDataSource(DS_DistribuicaoCusto);
    colunas(view_DistribuicaoCusto, {{"CODIGO_EMPENHO", "Cód."},
                                     {"DESCRICAO_EMPENHO", "Emprenho"},
                                     {"CODIGO_OBJETO_CUSTO", "Cód."},
                                     {"DESCRICAO_OBJETO_CUSTO", "Objeto Custo"},
                                     {"CONTA", "Cód."},
                                     {"DESCRICAO_CONTA_CONTABIL", "Conta Contábil"},
                                     {"VALOR", "Valor"}});
    dist->addWidget(view_DistribuicaoCusto);
    lblValorNota = new QLabel(GrDistribuicao);
    lblDistribuido = new QLabel(GrDistribuicao);
    lblADistribuir = new QLabel(GrDistribuicao);
    dist->addWidget(linhaDe(GrDistribuicao, "pnlTotaisCusto", nullptr, {lblValorNota, lblDistribuido, lblADistribuir}));
    TabSheetCusto->layout()->addWidget(GrDistribuicao);

    GrTitulo = forms::control<QGroupBox>(TabSheetCusto, "GrTitulo", ControlKind::TGroupBox);
    GrTitulo->setTitle(QStringLiteral(" Titulos a Pagar "));
    auto *tit = new QVBoxLayout(GrTitulo);
    view_Titulo_Pagar = forms::control<ui::DBGrid>(GrTitulo, "view_Titulo_Pagar", ControlKind::None);
    view_Titulo_Pagar->SetDataSource(DS_Titulo_Pagar);
    colunas(view_Titulo_Pagar, {{"DATA_VENCIMENTO", "Vencimento"},
                                {"NUMERO_TITULO", "Título"},
                                {"CIFRA", "Moeda"},
                                {"MORA_DIARIA", "Mora Diária"},
                                {"MULTA", "Multa"},
                                {"VALOR_TITULO", "Valor"}});
    tit->addWidget(view_Titulo_Pagar);
    TabSheetCusto->layout()->addWidget(GrTitulo);

    b_add_vencimento = b_adiciona_titulo;
    b_modifica_vencimento = b_modifica_titulo;
    b_exclui_vencimento = b_exclui_titulo;
    b_add_vencimento->setToolTip(QStringLiteral("Adiciona um novo registro"));
    b_modifica_vencimento->setToolTip(QStringLiteral("Edita o registro corrente"));
    b_exclui_vencimento->setToolTip(QStringLiteral("Exclui o registro corrente"));

    auto acao = [this](QToolButton *b, void (TF_Nota_Entrada_Detalhe_Novo::*f)()) {
        connect(b, &QToolButton::clicked, this, [this, f] { forms::guarded([this, f] { (this->*f)(); }); });
    };
    acao(b_AdicionaCusto, &TF_Nota_Entrada_Detalhe_Novo::b_AdicionaCustoClick);
    acao(b_ModificaCusto, &TF_Nota_Entrada_Detalhe_Novo::b_ModificaCustoClick);
    acao(b_ExcluiCusto, &TF_Nota_Entrada_Detalhe_Novo::b_ExcluiCustoClick);
    acao(btnPesquisaTabela, &TF_Nota_Entrada_Detalhe_Novo::btnPesquisaTabelaClick);
    acao(btnAplicaTabela, &TF_Nota_Entrada_Detalhe_Novo::btnAplicaTabelaClick);
    acao(b_add_vencimento, &TF_Nota_Entrada_Detalhe_Novo::b_add_vencimentoClick);
    acao(b_exclui_vencimento, &TF_Nota_Entrada_Detalhe_Novo::b_exclui_vencimentoClick);
    connect(Edit2, &QLineEdit::editingFinished, this, [this] { lblTabela->setText(DescricaoTabelaRateio(nota().connection(), Edit2->text())); });
    Q_DistribuicaoCusto->AfterScroll = [this](dataset::DataSet &) { Q_DistribuicaoCustoAfterScroll(); };
    Q_Titulo_Pagar->AfterScroll = [this](dataset::DataSet &) { Q_Titulo_PagarAfterScroll(); };
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int) {
        if (PageControl1->currentWidget() == TabSheetCusto)
            forms::guarded([this] { abreFinanceiro(); });
    });
}

double TF_Nota_Entrada_Detalhe_Novo::sequencialNota() const
{
    return campo(nota(), "SEQUENCIAL_NOTA_ENTRADA").toDouble();
}

void TF_Nota_Entrada_Detalhe_Novo::abreFinanceiro()
{
    for (dataset::Query *q : {Q_DistribuicaoCusto, Q_Titulo_Pagar}) {
        q->Close();
        q->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).SetValue(sequencialNota());
        q->Open();
    }
    atualizaTotalCusto();
}

void TF_Nota_Entrada_Detalhe_Novo::atualizaTotalCusto()
{
    dataset::Query &q = nota();
    const TotalCusto total = LeTotalCusto(q.connection(), sequencialNota());
    lblValorNota->setText(QStringLiteral("Valor Nota: ") + moeda(total.valorTotal));
    lblDistribuido->setText(QStringLiteral("Distribuído: ") + moeda(total.valorDistribuido));
    lblADistribuir->setText(QStringLiteral("A Distribuir: ") + moeda(total.aDistribuir));
    if (const auto b = BotoesTitulosPorCusto(LeConfiguracao(QStringLiteral("Data_Sistema_Custo_NE")), campo(q, "DATA_ENTRADA"), total,
                                             texto(q, "SITUACAO"), categoria.vObrigatorioTituloPagar, categoria.v_credito_icms_ativo_permanente ? 1 : 0)) {
        b_add_vencimento->setEnabled(b->adiciona);
        b_modifica_vencimento->setEnabled(b->modifica);
        b_exclui_vencimento->setEnabled(b->exclui);
    }
}

void TF_Nota_Entrada_Detalhe_Novo::gravaAntesDoCusto()
{
    dataset::Query &q = nota();
    if (q.State() == dataset::dsEdit || q.State() == dataset::dsInsert) {
        Grava();
        if (q.State() == dataset::dsBrowse)
            q.Edit();
    }
}

void TF_Nota_Entrada_Detalhe_Novo::abreLinhaCusto(std::optional<double> id)
{
    if (auto *d = dynamic_cast<items::TF_Nota_Entrada_Detalhe_Custo_Novo *>(dialogo(QStringLiteral("TF_Nota_Entrada_Detalhe_Custo_Novo")))) {
        d->plano_contas_unificado = plano_contas_unificado;
        d->abre(id);
    }
    abreFinanceiro();
}

void TF_Nota_Entrada_Detalhe_Novo::b_AdicionaCustoClick()
{
    if (!b_AdicionaCusto->isEnabled())
        return;
    dataset::Query &q = nota();
    if (const auto r = RecusaDataSistemaCusto(LeConfiguracao(QStringLiteral("Data_Sistema_Custo_NE")), campo(q, "DATA_ENTRADA"))) {
        mostra(*r);
        return;
    }
    gravaAntesDoCusto();
    if (const auto r = RecusaAdicaoCusto(LeTotalCusto(q.connection(), sequencialNota()))) {
        mostra(*r);
        return;
    }
    abreLinhaCusto(std::nullopt);
}

std::vector<TituloAprovacao> TF_Nota_Entrada_Detalhe_Novo::titulosAprovacao(bool soAtual) const
{
    std::vector<TituloAprovacao> titulos;
    dataset::Query &t = *Q_Titulo_Pagar;
    if (!t.Active() || t.IsEmpty())
        return titulos;
    const int atual = t.RecNo();
    for (int i = atual; i <= t.RecordCount(); ++i) {
        t.SetRecNo(i);
        titulos.push_back({texto(t, "SITUACAO_APROVACAO"), texto(t, "ORIGEM")});
        if (soAtual)
            break;
    }
    t.SetRecNo(atual);
    return titulos;
}

void TF_Nota_Entrada_Detalhe_Novo::b_ModificaCustoClick()
{
    dataset::Query &c = *Q_DistribuicaoCusto;
    if (!c.Active() || c.IsEmpty())
        return;
    dataset::Query &q = nota();
    const LinhaDistribuicao linha{sequencialNota(), campo(c, "CODIGO_EMPENHO"), texto(c, "ORIGEM")};
    const bool aprovacao = LeConfiguracao(QStringLiteral("APROVACAO_PAGAMENTO")).toInt() == 1;
    if (!b_ModificaCusto->isEnabled() && linha.origem != QLatin1String("A"))
        return;
    if (const auto r = RecusaModificacaoCusto(q.connection(), linha, aprovacao, aprovacao ? titulosAprovacao(false) : std::vector<TituloAprovacao>{})) {
        mostra(*r);
        return;
    }
    // A save that fails keeps what the user typed: the error is shown and the change stops.
    if (texto(q, "SITUACAO") != QLatin1String("F")) {
        try {
            gravaAntesDoCusto();
        } catch (...) {
            const std::exception_ptr erro = std::current_exception();
            if (isSilentAbort(erro))
                throw;
            MessageBox(exceptionMessage(erro), QStringLiteral("Atenção"), MB_ICONWARNING);
            return;
        }
    }
    abreLinhaCusto(campo(c, "ID_NOTA_ENTRADA_CUSTO").toDouble());
}

void TF_Nota_Entrada_Detalhe_Novo::b_ExcluiCustoClick()
{
    dataset::Query &c = *Q_DistribuicaoCusto;
    if (!b_ExcluiCusto->isEnabled() || !c.Active() || c.IsEmpty())
        return;
    dataset::Query &q = nota();
    const bool aprovacao = LeConfiguracao(QStringLiteral("APROVACAO_PAGAMENTO")).toInt() == 1;
    const std::vector<TituloAprovacao> atual = titulosAprovacao(true);
    if (const auto r = RecusaExclusaoCusto(q.connection(), aprovacao, atual.empty() ? std::nullopt : std::optional<TituloAprovacao>(atual.front()))) {
        mostra(*r);
        return;
    }
    if (MessageDlg(QStringLiteral("Deseja excluir registro?"), mtConfirmation, mbYes | mbNo) != mrYes)
        return;
    db::Transaction t(q.connection());
    q.connection().execute(SQLExcluiDistribuicaoCusto(),
                           db::Params{}.set(QStringLiteral("OLD_ID_NOTA_ENTRADA_CUSTO"), campo(c, "ID_NOTA_ENTRADA_CUSTO").toDouble(), db::ParamType::Float));
    t.commit();
    abreFinanceiro();
}

void TF_Nota_Entrada_Detalhe_Novo::Q_DistribuicaoCustoAfterScroll()
{
    if (texto(nota(), "SITUACAO") == QLatin1String("F"))
        return;
    b_ExcluiCusto->setEnabled(!Q_DistribuicaoCusto->IsEmpty() && texto(*Q_DistribuicaoCusto, "ORIGEM") != QLatin1String("A"));
}

void TF_Nota_Entrada_Detalhe_Novo::Q_Titulo_PagarAfterScroll()
{
    dataset::Query &t = *Q_Titulo_Pagar;
    const auto b = BotoesRolagemTitulo(texto(nota(), "SITUACAO"), !t.IsEmpty(), !campo(t, "SEQUENCIAL_TRIBUTACAO_ENTRADA").isNull(),
                                       categoria.v_credito_icms_ativo_permanente ? 1 : 0, b_add_vencimento->isEnabled());
    if (!b)
        return;
    b_modifica_vencimento->setEnabled(b->modifica);
    b_exclui_vencimento->setEnabled(b->exclui);
}

void TF_Nota_Entrada_Detalhe_Novo::btnPesquisaTabelaClick()
{
    if (!btnPesquisaTabela->isEnabled())
        return;
    Edit2->setFocus();
    if (!forms::F_PesquisaGlobal5)
        return;
    const QVariant escolhido = forms::F_PesquisaGlobal5->Open(SQLPesquisaTabelaRateio(), db::Params{}, 1, 2, 1, forms::pgWordSearch);
    if (escolhido.isNull())
        return;
    Edit2->setText(escolhido.toString());
    lblTabela->setText(DescricaoTabelaRateio(nota().connection(), Edit2->text()));
}

void TF_Nota_Entrada_Detalhe_Novo::btnAplicaTabelaClick()
{
    dataset::Query &q = nota();
    if (const auto r = RecusaDataSistemaCusto(LeConfiguracao(QStringLiteral("Data_Sistema_Custo_NE")), campo(q, "DATA_ENTRADA"))) {
        mostra(*r);
        return;
    }
    gravaAntesDoCusto();
    bool numero = false;
    const double tabela = Edit2->text().trimmed().toDouble(&numero);
    if (!numero)
        return;
    if (MessageDlg(PerguntaTabelaRateio(DescricaoTabelaRateio(q.connection(), Edit2->text())), mtConfirmation, mbYes | mbNo) != mrYes)
        return;
    AplicaTabelaRateio(q.connection(), tabela, sequencialNota());
    abreFinanceiro();
}

void TF_Nota_Entrada_Detalhe_Novo::b_add_vencimentoClick()
{
    if (!b_add_vencimento->isEnabled())
        return;
    dataset::Query &q = nota();
    db::Connection &c = q.connection();
    const double sequencial = sequencialNota();
    if (!Valida_GeracaoTitPagar_ImpostosRetidos(c, sequencial))
        return;
    flag = QStringLiteral("Adiciona");
    gravaAntesDoCusto();
    const NotaParcelas n = LeNotaParcelas(c, sequencial);
    const double total = TotalTitulosNota(c, n, categoria.NFE_transferenciaICMS ? 1 : 0);
    const BaseTitulos base = BaseDosTitulos(total, ValorPagoSemImpostos(c, sequencial));
    if (base.aviso) {
        MessageDlg(*base.aviso, mtWarning, mbOK);
        return;
    }
    const double retido = ValorRetidoNota(c, sequencial);
    const bool compensa = UtilizaCompensacao(c, EmpresaAtual());
    double chave = 0;
    if (GeraTitulos(base.base, retido)) {
        const FornecedorTitulo fornecedor = FornecedorDosTitulos(c, n);
        if (fornecedor.aviso) {
            MessageDlg(*fornecedor.aviso, mtWarning, mbOK);
            return;
        }
        const FreteNota frete = LeFreteNota(c, sequencial);
        if (!frete.geraTituloFreteAuto) {
            // The prepared title is edited in the payables windows, which this tab does not open yet.
            MessageDlg(QStringLiteral("A inclusão de título a pagar pela nota não está disponível para esta categoria."), mtInformation, mbOK);
            return;
        }
        if (!EspecieCategoriaPermitida(c, n)) {
            MessageDlg(QStringLiteral("Espécie de Título não permitida para o usuário! Por favor, verifique!"), mtWarning, mbOK);
            return;
        }
        const std::vector<double> chaves =
            GeraParcelasFrete(c, n, frete, base.base, retido, DadosTitulos{EmpresaLocalTitulo(c, EmpresaAtual(), n.codigoEmpresa), fornecedor.codigo});
        if (!chaves.empty())
            chave = chaves.back();
    }
    // The receivables already offset against the invoice are offset against the new title (or, when none was
    // made, the current one).
    if (compensa) {
        if (chave == 0 && Q_Titulo_Pagar->Active() && !Q_Titulo_Pagar->IsEmpty())
            chave = campo(*Q_Titulo_Pagar, "SEQUENCIAL_TITULO_PAGAR").toDouble();
        if (chave != 0)
            RegistraCompensacaoTitulo(c, sequencial, chave, false, {});
    }
    abreFinanceiro();
    habilitaDesabilitaCampos();
}

void TF_Nota_Entrada_Detalhe_Novo::b_exclui_vencimentoClick()
{
    dataset::Query &t = *Q_Titulo_Pagar;
    if (!b_exclui_vencimento->isEnabled() || !t.Active() || t.IsEmpty())
        return;
    db::Connection &c = nota().connection();
    const double sequencial = sequencialNota();
    const QString origem = texto(t, "ORIGEM");
    if (LeFreteNota(c, sequencial).geraTituloFreteAuto) {
        // The titles of a freight invoice go together: the user is told so before any of them goes.
        if (MessageDlg(kPerguntaExcluiTitulosFrete, mtConfirmation, mbYes | mbNo) != mrYes)
            return;
        ExcluiTitulosNota(c, sequencial);
    } else if (origem == QLatin1String("A") || origem == QLatin1String("T")) {
        if (origem == QLatin1String("A") && MessageDlg(kPerguntaDesvinculaAdiantamento, mtConfirmation, mbYes | mbNo) != mrYes)
            return;
        DesvinculaTituloNota(c, sequencial, campo(t, "SEQUENCIAL_TITULO_PAGAR").toDouble(), campo(t, "CODIGO_FORNECEDOR"));
    } else {
        if (MessageDlg(QStringLiteral("Deseja excluir registro?"), mtConfirmation, mbYes | mbNo) != mrYes)
            return;
        const QVariant tributacao = campo(t, "SEQUENCIAL_TRIBUTACAO_ENTRADA");
        const QVariant empresa = campo(t, "CODIGO_EMPRESA");
        db::Transaction tr(c);
        const db::Params chave = db::Params{}.set(QStringLiteral("T"), campo(t, "SEQUENCIAL_TITULO_PAGAR").toDouble(), db::ParamType::Float);
        c.execute(QStringLiteral("DELETE FROM KORVA_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :T"), chave);
        c.execute(QStringLiteral("DELETE FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :T"), chave);
        tr.commit();
        AtualizaImpostosTitulo(c, sequencial, tributacao, empresa);
    }
    abreFinanceiro();
    habilitaDesabilitaCampos();
}

} // namespace korva::entry_invoice
