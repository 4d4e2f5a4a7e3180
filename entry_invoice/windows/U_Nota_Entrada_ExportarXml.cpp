/*
 * Lists the entry invoices of a period that have a stored XML and writes the ticked ones as files
 * under the company's base folder. Filling runs in a chain: AtualizaDados loads the companies,
 * Combo_EmpresaCloseUp settles the chosen one and its folder, and abreNotas opens the invoices and
 * formats them. The combo's data and the current record of Q_Empresa together say which company is
 * meant, so they have to move together. The ticks live in the invoice query's local cache; the
 * selection buttons and the export all walk the rows through visitaLinhas, which puts the cursor
 * back afterwards.
 */
#include "entry_invoice/windows/U_Nota_Entrada_ExportarXml.h"

#include "entry_invoice/core/ExportacaoXml.h"
#include "entry_invoice/windows/ColunasGrade.h"
#include "forms/kit/FormKit.h"
#include "globals/U_KORVA.h"
#include "forms/kit/ModuleApplication.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/fiscal/IdentificacaoFiscal.h"
#include "platform/ui/ControlKind.h"
#include "platform/ui/DBGrid.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korva::entry_invoice {

using namespace korva;

namespace {

const QString Informacao = QStringLiteral("Informação");

// The latest manifestation event of the key, described as the history describes it.
const char *const UltimoEvento =
    "       (SELECT CASE WHEN H.EVENTO IN ('1', 'CO') THEN 'Confirmação da Operação' WHEN H.EVENTO IN ('2', 'CC') THEN 'Ciência da Operação'\n"
    "                    WHEN H.EVENTO IN ('3', 'DO') THEN 'Desconhecimento' WHEN H.EVENTO IN ('4', 'OR') THEN 'Operação não Realizada'\n"
    "                    WHEN H.EVENTO = 'X' THEN 'Desacordo' END\n"
    "          FROM KORVA_NFE.HISTORICO_MANIFESTO H\n"
    "         WHERE H.ID_HISTORICO_MANIFESTO = (SELECT MAX(H2.ID_HISTORICO_MANIFESTO) FROM KORVA_NFE.HISTORICO_MANIFESTO H2\n"
    "                                            WHERE H2.CHAVE_ACESSO = N.CHAVE_ACESSO_NFE)) AS ULTIMO_EVENTO,\n";

} // namespace

TF_Nota_Entrada_ExportarXml::TF_Nota_Entrada_ExportarXml(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_Nota_Entrada_ExportarXml"));
    setWindowTitle(QStringLiteral("Exportar XML"));
    Q_Empresa = new dataset::Query(this);
    Q_Empresa->setObjectName(QStringLiteral("Q_Empresa"));
    // The outer join keeps companies that have no fiscal parameters. They can be chosen and their
    // invoices listed, but their path is empty and the export stops there.
    Q_Empresa->SQL().SetText(QStringLiteral(
        "SELECT E.CODIGO_EMPRESA, E.RAZAO_SOCIAL, P.CAMINHO_BASE, E.CGC\n"
        "  FROM KORVA_FIS.EMPRESA E LEFT JOIN KORVA_FIS.PARAMETRO_LIVROS P ON P.CODIGO_EMPRESA = E.CODIGO_EMPRESA\n"
        " WHERE KORVA.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1\n"
        " ORDER BY E.CODIGO_EMPRESA"));
    Q_Nota_Entrada = new dataset::Query(this);
    Q_Nota_Entrada->setObjectName(QStringLiteral("Q_Nota_Entrada"));
    // MARCA_EXPORTAR is a constant 0, so each opening starts with nothing ticked. The inner join
    // on MDE_XMLNFE leaves out invoices without a stored XML, and MAX keeps one stored record per
    // key where there are several. The situation and the form of emission come from the linked
    // NOTA_FISCAL when its EMITENTE is 0; otherwise the situation is the entry invoice's own.
    // TODAS = 1 lifts the filter on one company, while the list of permitted companies still
    // applies.
    Q_Nota_Entrada->SQL().SetText(QStringLiteral(
        "SELECT 0 AS MARCA_EXPORTAR, N.SEQUENCIAL_NOTA_ENTRADA, N.CODIGO_EMPRESA, N.NOTA_ENTRADA, N.SERIE, N.ESPECIE, N.SITUACAO, N.ORIGEM,\n"
        "       N.DATA_EMISSAO, N.DATA_ENTRADA, N.VALOR_TOTAL, N.CHAVE_ACESSO_NFE, N.IMPORTADA,\n"
        "       CASE WHEN N.IMPORTADA = '1' THEN 'Sim' ELSE 'Não' END AS IMPORTADA_D,\n"
        "       COALESCE(MD.CODIGO, MDC.CODIGO) AS CODIGO_MODELO_DOCUMENTO,\n"
        "       SUBSTR(CASE WHEN NF.ID_NOTA_FISCAL IS NOT NULL AND NF.EMITENTE = 0 THEN KORVA_NFE.DESCRICAO_SITUACAO(NF.SITUACAO, 'NF')\n"
        "                   ELSE KORVA_NFE.DESCRICAO_SITUACAO(N.SITUACAO, 'NE') END, 1, 255) AS DESC_SITUACAO,\n"
        "       CASE WHEN NF.ID_NOTA_FISCAL IS NOT NULL AND NF.EMITENTE = 0\n"
        "            THEN KORVA_NFE.DESCRICAO_FORMA_EMISSAO(COALESCE(NF.FORMA_EMISSAO, 1)) ELSE '' END AS DESC_FORMA_EMISSAO,\n"
        "       CASE WHEN NF.ID_NOTA_FISCAL IS NOT NULL THEN NF.USUARIO_CRIACAO || ' ' || KORVA.FORMATA_DATA_HORA(NF.DATA_CRIACAO) END AS CRIACAO,\n"
        "       C.DESCRICAO AS CATEGORIA,\n"
        "       CASE WHEN F.CGC IS NULL THEN CL.CODIGO_CLIENTE ELSE F.CODIGO_FORNECEDOR END AS CODIGO_CLIENTE_FORNECEDOR,\n"
        "       CASE WHEN F.CGC IS NULL THEN CL.RAZAO_SOCIAL ELSE F.RAZAO_SOCIAL END AS NOME_CLIENTE_FORNECEDOR,\n"
        "       TP.VALOR_TITULO,\n")
        + QString::fromUtf8(UltimoEvento)
        + QStringLiteral(
            "       X.ARQUIVO_XML AS DOWNLOAD, X.CHAVE_ACESSO AS CHAVE\n"
            "  FROM KORVA_MAT.NOTA_ENTRADA N\n"
            "  JOIN KORVA_MAT.CATEGORIA_NOTA_ENTRADA C ON C.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA\n"
            "  JOIN KORVA_FIS.MDE_XMLNFE X ON X.CHAVE_ACESSO = N.CHAVE_ACESSO_NFE\n"
            "   AND X.ID_MDE_XMLNFE = (SELECT MAX(X2.ID_MDE_XMLNFE) FROM KORVA_FIS.MDE_XMLNFE X2 WHERE X2.CHAVE_ACESSO = N.CHAVE_ACESSO_NFE)\n"
            "  LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR\n"
            "  LEFT JOIN KORVA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = N.CODIGO_CLIENTE\n"
            "  LEFT JOIN KORVA_FIS.MODELO_DOCUMENTO_EFD MD ON MD.ID_MODELO_DOCUMENTO_EFD = N.ID_MODELO_DOCUMENTO_EFD\n"
            "  LEFT JOIN KORVA_FIS.MODELO_DOCUMENTO_EFD MDC ON MDC.ID_MODELO_DOCUMENTO_EFD = C.ID_MODELO_DOCUMENTO_EFD\n"
            "  LEFT JOIN KORVA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL\n"
            "  LEFT JOIN KORVA_FIN.TITULO_PAGAR TP ON TP.SEQUENCIAL_TITULO_PAGAR = N.SEQUENCIAL_TITULO_PAGAR\n"
            " WHERE (N.CODIGO_EMPRESA = :CODIGO_EMPRESA OR :TODAS = 1)\n"
            "   AND N.CODIGO_EMPRESA IN (SELECT PE.CODIGO_EMPRESA FROM KORVA.EMPRESAS_PERMITIDAS PE)\n"
            "   AND N.ORIGEM IN ('M', 'D', 'R', 'A')\n"
            "   AND NOT EXISTS (SELECT 1 FROM KORVA_VEN.DEVOLUCAO_CLIENTE D WHERE D.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA)\n"
            "   AND N.DATA_ENTRADA BETWEEN :DATA_INICIAL AND :DATA_FINAL\n"
            " ORDER BY N.DATA_ENTRADA, N.NOTA_ENTRADA"));
    // Ticking edits and posts rows, and MARCA_EXPORTAR belongs to no table. Cached updates keep
    // those posts in local memory.
    Q_Nota_Entrada->SetCachedUpdates(true);
    DS_Nota_Entrada = new dataset::DataSource(Q_Nota_Entrada, this);

    auto *layout = new QVBoxLayout(this);
    auto *barra = new QHBoxLayout;
    auto *sair = forms::control<QPushButton>(this, "B_Sair", ui::ControlKind::TBitBtn);
    sair->setText(QStringLiteral("&Sair"));
    B_Grava = forms::control<QPushButton>(this, "B_Grava", ui::ControlKind::TBitBtn);
    B_Grava->setText(QStringLiteral("&Exportar"));
    B_Grava->setToolTip(QStringLiteral("Exportar XML para a Caminho configurado nos Parâmetros Fiscais"));
    barra->addWidget(sair);
    barra->addWidget(B_Grava);
    barra->addStretch();
    layout->addLayout(barra);

    auto *filtro = new QHBoxLayout;
    Combo_Empresa = forms::control<QComboBox>(this, "Combo_Empresa", ui::ControlKind::TComboBox);
    lbCaminho = forms::control<QLabel>(this, "lbCaminho", ui::ControlKind::TLabel);
    // Both dates are typed as text and read by abreNotas in the form dd/MM/yyyy.
    DataInicialEd = forms::control<QLineEdit>(this, "DataInicialEd", ui::ControlKind::TcxDateEdit);
    DataFinalEd = forms::control<QLineEdit>(this, "DataFinalEd", ui::ControlKind::TcxDateEdit);
    auto *rotuloEmpresa = new QLabel(QStringLiteral("E&mpresa"), this);
    rotuloEmpresa->setBuddy(Combo_Empresa); // Alt+M goes to the company; the "&" marks the key, it is not shown
    filtro->addWidget(rotuloEmpresa);
    filtro->addWidget(Combo_Empresa, 1);
    filtro->addWidget(new QLabel(QStringLiteral("Período Entrada"), this));
    filtro->addWidget(DataInicialEd);
    filtro->addWidget(DataFinalEd);
    layout->addLayout(filtro);
    layout->addWidget(lbCaminho);

    view_NotasEntrada = forms::control<ui::DBGrid>(this, "view_NotasEntrada", ui::ControlKind::None);
    view_NotasEntrada->SetDataSource(DS_Nota_Entrada);
    view_NotasEntrada->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The tick: a click (or the space bar) ticks the row at once; the ticks stay in the query's cache.
    ui::GridColumn check;
    check.FieldName = QStringLiteral("MARCA_EXPORTAR");
    check.Title = QStringLiteral("Exportar");
    check.CheckBox = true;
    view_NotasEntrada->AddColumn(check);
    adicionaColunas(view_NotasEntrada, {{"CODIGO_EMPRESA", "Emp.", true},
                                        {"CODIGO_MODELO_DOCUMENTO", "Mod.", true},
                                        {"ESPECIE", "Esp.", true},
                                        {"SERIE", "Série", true},
                                        {"NOTA_ENTRADA", "Documento", true},
                                        {"DESC_SITUACAO", "Situação", true},
                                        {"DESC_FORMA_EMISSAO", "Modo", true},
                                        {"CATEGORIA", "Categoria", true},
                                        {"CODIGO_CLIENTE_FORNECEDOR", "Remetente", true},
                                        {"NOME_CLIENTE_FORNECEDOR", "Razão Social", true},
                                        {"DATA_EMISSAO", "Emissão", true},
                                        {"DATA_ENTRADA", "Entrada", true},
                                        {"VALOR_TOTAL", "Valor Total", true},
                                        {"CHAVE_ACESSO_NFE", "Chave de Acesso", true},
                                        {"CRIACAO", "Criação", true},
                                        {"IMPORTADA_D", "Importada", true}});
    // The short codes take the room of their texts, the names what is left of a clerk's screen.
    {
        const QFontMetrics letras(view_NotasEntrada->font());
        // Width in pixels of the sample in the grid's own font, plus 16 for the cell's margins, so
        // the columns follow a change of font.
        const auto largura = [&](const char *amostra) { return letras.horizontalAdvance(QString::fromUtf8(amostra)) + 16; };
        const std::pair<const char *, const char *> larguras[] = {
            {"CODIGO_MODELO_DOCUMENTO", "000"}, {"ESPECIE", "NFSe"},  {"SERIE", "000"}, {"DESC_SITUACAO", "ADVERTÊNCIAS"},
            {"DESC_FORMA_EMISSAO", "CONTINGÊNCIA SVC-AN"}, {"CATEGORIA", "Conhecimento de Transporte"},
            {"NOME_CLIENTE_FORNECEDOR", "Transportes Rota do Cerrado Ltda"}, {"CRIACAO", "COMPRAS 00/00/0000 00:00"}};
        // Columns without a sample keep the width they already have.
        for (int c = 0; c < view_NotasEntrada->ColumnCount(); ++c)
            for (const auto &[campo, amostra] : larguras)
                if (view_NotasEntrada->Columns(c).FieldName == QLatin1String(campo))
                    view_NotasEntrada->Columns(c).Width = largura(amostra);
    }
    // "MDe" takes typing, which stays in the cache with the ticks.
    ui::GridColumn mde;
    mde.FieldName = QStringLiteral("ULTIMO_EVENTO");
    mde.Title = QStringLiteral("MDe");
    view_NotasEntrada->AddColumn(mde);
    // By the invoice's situation the text takes its legend's colour; the current row is white on navy.
    view_NotasEntrada->OnCellColor = [this](int row, int, dataset::Field *, ui::CellStyle &style) {
        // Black and not bold is the starting point, and it stays for a situation that has no
        // legend.
        style.foreground = QColor(Qt::black);
        style.bold = false;
        // valueAt reads the row being painted without moving the query's cursor; moving it here
        // would change the current row during a paint.
        const QString situacao = Q_Nota_Entrada->valueAt(row, Q_Nota_Entrada->FieldByName(QStringLiteral("SITUACAO"))).toString();
        // The labels are created further down in this constructor. That works because the array is
        // built at each paint from the members, and not when the handler is assigned.
        const std::pair<const char *, QLabel *> legendas[] = {{"D", lbLegendaDivergentes}, {"A", lbLegendaAbertas},   {"F", lbLegendaFechadas},
                                                              {"V", lbLegendaAdvertencias}, {"C", lbLegendaCanceladas}, {"R", lbLegendaDenegadas}};
        for (const auto &[letra, label] : legendas)
            if (situacao == QLatin1String(letra))
                style.foreground = label->palette().color(QPalette::WindowText);
        // Tested last so that the current row's colours win over those of its situation.
        if (view_NotasEntrada->currentIndex().isValid() && view_NotasEntrada->currentIndex().row() == row) {
            style.foreground = QColor(Qt::white);
            style.background = QColor(0, 0, 128);
        }
    };
    layout->addWidget(view_NotasEntrada, 1);

    auto *rodape = new QHBoxLayout;
    b_SelecionarTodos = forms::control<QPushButton>(this, "b_SelecionarTodos", ui::ControlKind::TBitBtn);
    b_SelecionarTodos->setText(QStringLiteral("Selecionar Todos"));
    b_DesmarcarTodos = forms::control<QPushButton>(this, "b_DesmarcarTodos", ui::ControlKind::TBitBtn);
    b_DesmarcarTodos->setText(QStringLiteral("Desmarcar Todos"));
    b_InverterSelecao = forms::control<QPushButton>(this, "b_InverterSelecao", ui::ControlKind::TBitBtn);
    b_InverterSelecao->setText(QStringLiteral("Inverter Seleção"));
    for (QPushButton *b : {b_SelecionarTodos, b_DesmarcarTodos, b_InverterSelecao})
        rodape->addWidget(b);
    const struct
    {
        // A reference to the member pointer, so the loop below both creates the label and stores
        // it in the window's member.
        QLabel *&label;
        const char *nome;
        const char *texto;
    } labels[] = {{lbLegendaAbertas, "lbLegendaAbertas", "Abertas"},           {lbLegendaDivergentes, "lbLegendaDivergentes", "Divergentes"},
                  {lbLegendaCanceladas, "lbLegendaCanceladas", "Canceladas"},   {lbLegendaFechadas, "lbLegendaFechadas", "Fechadas"},
                  {lbLegendaAdvertencias, "lbLegendaAdvertencias", "Advertências"}, {lbLegendaDenegadas, "lbLegendaDenegadas", "Denegadas"}};
    for (const auto &l : labels) {
        l.label = forms::control<QLabel>(this, l.nome, ui::ControlKind::TLabel);
        l.label->setText(QString::fromUtf8(l.texto));
        QFont f = l.label->font();
        f.setBold(true);
        l.label->setFont(f);
        rodape->addWidget(l.label);
    }
    rodape->addStretch();
    layout->addLayout(rodape);

    // The function is moved into the connection, which keeps its own copy after the constructor
    // has ended. Every button's work goes through forms::guarded.
    const auto liga = [this](QPushButton *b, std::function<void()> f) {
        connect(b, &QPushButton::clicked, this, [f = std::move(f)] { forms::guarded(f); });
    };
    liga(sair, [this] { reject(); });
    liga(B_Grava, [this] { B_GravaClick(); });
    liga(b_SelecionarTodos, [this] { defineSelecao(1); });
    liga(b_DesmarcarTodos, [this] { defineSelecao(0); });
    liga(b_InverterSelecao, [this] { inverteSelecao(); });
    // activated is emitted only for a choice by the user, so setting the index in code does not
    // load the invoices a second time.
    connect(Combo_Empresa, qOverload<int>(&QComboBox::activated), this, [this] { forms::guarded([this] { Combo_EmpresaCloseUp(); }); });
    // editingFinished comes with Enter or when the field loses the focus, not at each key, so a
    // half-typed date does not run the query.
    for (QLineEdit *e : {DataInicialEd, DataFinalEd})
        connect(e, &QLineEdit::editingFinished, this, [this] { forms::guarded([this] { AtualizaDados(); }); });
    resize(1000, 520);
}

// Reloads everything from the companies down. The invoices are reopened at the end, so ticks made
// before are gone.
void TF_Nota_Entrada_ExportarXml::AtualizaDados()
{
    Q_Empresa->Close();
    Q_Empresa->Open();
    // The list passes through empty and partial states while it is rebuilt; its signals are held
    // back and the explicit call at the end does the refresh once.
    Combo_Empresa->blockSignals(true);
    Combo_Empresa->clear();
    for (Q_Empresa->First(); !Q_Empresa->Eof(); Q_Empresa->Next()) {
        const qint64 codigo = Q_Empresa->FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsInteger();
        // The code is padded to two digits: 7 shows as "(07) " and 123 as "(123) ". The item's
        // data holds the number as a double, which the other methods read back.
        Combo_Empresa->addItem(QStringLiteral("(%1) ").arg(codigo, 2, 10, QLatin1Char('0')) + Q_Empresa->FieldByName(QStringLiteral("RAZAO_SOCIAL")).AsString(),
                               double(codigo));
    }
    // Code 0 stands for all companies. The entry goes last, so index 0 is a real company unless
    // the user may see none.
    Combo_Empresa->addItem(QStringLiteral("<Todas>"), 0.0);
    // A company the user may not see is not in the list: the first one is used then.
    const int indice = Combo_Empresa->findData(CodigoEmpresa);
    // findData gives -1 when the code is not in the list.
    Combo_Empresa->setCurrentIndex(indice >= 0 ? indice : 0);
    Combo_Empresa->blockSignals(false);
    Combo_EmpresaCloseUp();
}

void TF_Nota_Entrada_ExportarXml::Combo_EmpresaCloseUp()
{
    // The chosen entry's code, or 0 for "<Todas>".
    const double codigo = Combo_Empresa->currentData().toDouble();
    // caminhoBase and cgcEmpresa read the current record of Q_Empresa, so the query has to stand
    // on the chosen company before the path is shown. For all companies there is no record to go
    // to, and both methods answer with an empty text.
    if (codigo != 0)
        Q_Empresa->Locate(QStringLiteral("CODIGO_EMPRESA"), codigo);
    lbCaminho->setText(caminhoBase());
    abreNotas();
}

// The path is trimmed, so one made only of blanks counts as not configured. An empty result also
// covers the choice of all companies, which is why B_GravaClick cannot export across them.
QString TF_Nota_Entrada_ExportarXml::caminhoBase() const
{
    if (Combo_Empresa->currentData().toDouble() == 0 || !Q_Empresa->Active() || Q_Empresa->IsEmpty())
        return {};
    return Q_Empresa->FieldByName(QStringLiteral("CAMINHO_BASE")).AsString().trimmed();
}

// Follows the same conditions as caminhoBase, so both values belong to the same company or are
// both empty.
QString TF_Nota_Entrada_ExportarXml::cgcEmpresa() const
{
    if (Combo_Empresa->currentData().toDouble() == 0 || !Q_Empresa->Active() || Q_Empresa->IsEmpty())
        return {};
    return Q_Empresa->FieldByName(QStringLiteral("CGC")).AsString();
}

void TF_Nota_Entrada_ExportarXml::abreNotas()
{
    // The text becomes the start of that day. A text that is no date in this form gives an invalid
    // date and time, and no message is shown here.
    const auto data = [](const QLineEdit *e) { return QDate::fromString(e->text().trimmed(), QStringLiteral("dd/MM/yyyy")).startOfDay(); };
    const double codigo = Combo_Empresa->currentData().toDouble();
    Q_Nota_Entrada->Close();
    Q_Nota_Entrada->ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetValue(codigo);
    // With code 0 this is 1 and the company comparison in the query no longer restricts; with a
    // real code it is 0 and only that company passes.
    Q_Nota_Entrada->ParamByName(QStringLiteral("TODAS")).SetValue(codigo == 0 ? 1 : 0);
    Q_Nota_Entrada->ParamByName(QStringLiteral("DATA_INICIAL")).SetValue(data(DataInicialEd));
    Q_Nota_Entrada->ParamByName(QStringLiteral("DATA_FINAL")).SetValue(data(DataFinalEd));
    Q_Nota_Entrada->Open();
    // Applied again after each opening, once the fields of the result are there.
    aplicaFormatos();
}

void TF_Nota_Entrada_ExportarXml::aplicaFormatos()
{
    // Names absent from the result are passed over. The lists below do hold some, such as FRETE
    // and PESO_BRUTO, which this query does not select.
    const auto formata = [this](std::initializer_list<const char *> campos, const QString &formato) {
        for (const char *c : campos)
            if (dataset::Field *f = Q_Nota_Entrada->FindField(QString::fromLatin1(c)))
                f->SetDisplayFormat(formato);
    };
    formata({"TOTAL_PRODUTOS", "DESCONTOS", "FRETE", "DESPESAS_ACESSORIAS", "VALOR_TOTAL", "VALOR_IPI", "VALOR_SERVICO", "VALOR_TITULO"},
            QStringLiteral("###,###,##0.00"));
    formata({"SUBSTITUICAO_ICMS", "PESO_BRUTO", "PESO_LIQUIDO", "QUANTIDADE_VOLUMES"}, QStringLiteral(",0.00"));
    // The mask groups the access key for reading. The export takes its key from the CHAVE column,
    // which gets no mask.
    if (dataset::Field *f = Q_Nota_Entrada->FindField(QStringLiteral("CHAVE_ACESSO_NFE")))
        f->SetEditMask(QString::fromLatin1(fiscal::MascaraChaveAcesso));
    // Paraguay's companies show the document number with the parameters' mask.
    if (globals::LeConfiguracao(QStringLiteral("CODIGO_PAIS_EMPRESA")).toInt() == 5860) {
        // The mask is read for the company chosen in the combo, not for the company of each row.
        const QString mascara = Q_Nota_Entrada->connection()
                                    .scalar(QStringLiteral("SELECT MASCARA_NUMERO_DOCUMENTO FROM KORVA_MAT.NOTA_ENTRADA_PARAMETROS WHERE CODIGO_EMPRESA = :E"),
                                            db::Params{}.set(QStringLiteral("E"), double(Combo_Empresa->currentData().toDouble()), db::ParamType::Float))
                                    .toString();
        if (dataset::Field *f = Q_Nota_Entrada->FindField(QStringLiteral("NOTA_ENTRADA"))) {
            // The same mask serves for showing and for editing, so the number looks the same in
            // both.
            f->SetDisplayFormat(mascara);
            f->SetEditMask(mascara);
        }
    }
}

// Calls porLinha once per row with that row's tick field, the row being the current record. The
// callback may edit and post it but must not move the cursor, because Next goes on from wherever
// the cursor stands.
void TF_Nota_Entrada_ExportarXml::visitaLinhas(const std::function<void(dataset::Field &check)> &porLinha)
{
    // With no rows there is no record number to come back to.
    if (!Q_Nota_Entrada->Active() || Q_Nota_Entrada->IsEmpty())
        return;
    // The visits stay hidden from the grid, which returns to the current row also when one fails.
    const int atual = Q_Nota_Entrada->RecNo();
    Q_Nota_Entrada->DisableControls();
    // The record is restored before the controls are enabled again, so the grid first looks at the
    // query when it is back on the user's row.
    const auto volta = [&] {
        Q_Nota_Entrada->SetRecNo(atual);
        Q_Nota_Entrada->EnableControls();
    };
    try {
        for (Q_Nota_Entrada->First(); !Q_Nota_Entrada->Eof(); Q_Nota_Entrada->Next())
            porLinha(Q_Nota_Entrada->FieldByName(QStringLiteral("MARCA_EXPORTAR")));
    } catch (...) {
        // Restoring comes before the rethrow; otherwise a failed export would leave the grid cut
        // off from its query. The error itself still reaches the caller.
        volta();
        throw;
    }
    volta();
}

// A value of 0 or 1 is written to all rows, and a negative one flips each row.
void TF_Nota_Entrada_ExportarXml::marca(int valor)
{
    visitaLinhas([&](dataset::Field &check) {
        // With valor -1 a ticked row becomes 0 and any other, also one with an empty tick, becomes
        // 1. With valor 1 or 0 the old state is not looked at.
        const int novo = valor < 0 ? (check.AsString() == QLatin1String("1") ? 0 : 1) : valor;
        // Each row is edited and posted by itself, so the change is in the cache before the cursor
        // moves on.
        Q_Nota_Entrada->Edit();
        check.SetValue(novo);
        Q_Nota_Entrada->Post();
    });
}

void TF_Nota_Entrada_ExportarXml::defineSelecao(int valor)
{
    marca(valor);
}

void TF_Nota_Entrada_ExportarXml::inverteSelecao()
{
    // Minus one is no tick value; it is the sign for marca to flip.
    marca(-1);
}

// Counts by row index through valueAt, so neither the cursor nor the grid moves, and a closed
// query counts as 0.
int TF_Nota_Entrada_ExportarXml::contaSelecionados() const
{
    if (!Q_Nota_Entrada->Active())
        return 0;
    const dataset::Field &check = Q_Nota_Entrada->FieldByName(QStringLiteral("MARCA_EXPORTAR"));
    int n = 0;
    for (int i = 0; i < Q_Nota_Entrada->RecordCount(); ++i)
        if (Q_Nota_Entrada->valueAt(i, check).toString() == QLatin1String("1"))
            ++n;
    return n;
}

// Everything that can stop the export without writing comes first: no ticks, no base path, then
// the user's answer. After that each ticked row is written and unticked in turn.
void TF_Nota_Entrada_ExportarXml::B_GravaClick()
{
    if (contaSelecionados() == 0) {
        core::MessageBox(QStringLiteral("Não há notas fiscais selecionadas."), Informacao, core::MB_OK | core::MB_ICONINFORMATION);
        return;
    }
    const QString base = caminhoBase();
    // Reached with an empty path also when "<Todas>" is chosen, not only when the parameter is
    // blank.
    if (base.isEmpty()) {
        core::MessageBox(QStringLiteral("É necessário configurar o Caminho Base na aba \"Importação XML\" dos Parâmetros Fiscais."), Informacao,
                         core::MB_OK | core::MB_ICONINFORMATION);
        return;
    }
    // Any answer but Yes ends here, with the ticks kept.
    if (core::MessageDlg(QStringLiteral("Deseja exportar o arquivo XML das Notas selecionadas?"), core::mtConfirmation, core::mbYes | core::mbNo)
        != core::mrYes)
        return;
    // Read once before the loop, since one company serves for all the rows.
    const QString cgc = cgcEmpresa();
    visitaLinhas([&](dataset::Field &check) {
        if (check.AsString() == QLatin1String("1")) {
            const QString chave = Q_Nota_Entrada->FieldByName(QStringLiteral("CHAVE")).AsString().trimmed();
            const QDate entrada = Q_Nota_Entrada->FieldByName(QStringLiteral("DATA_ENTRADA")).AsDateTime().date();
            // Nothing stored chooses a folder: a key or CNPJ that would leave the base folder is refused.
            const QString arquivo = caminhoExportacaoXml(base, cgc, entrada, chave);
            // An empty path is the core's refusal. The exception ends the walk at this row: files
            // of earlier rows are already written and their ticks cleared, while this row and the
            // ones after it keep theirs, so the next run goes on with what is left.
            if (arquivo.isEmpty())
                throw core::Error(QStringLiteral("Não foi possível exportar o XML do documento %1: a chave de acesso \"%2\" ou o CNPJ \"%3\" "
                                                 "não formam um caminho válido dentro de \"%4\".")
                                      .arg(Q_Nota_Entrada->FieldByName(QStringLiteral("NOTA_ENTRADA")).AsString(), chave, cgc, base));
            // The stored text is encoded as UTF-8 bytes. The base folder goes along with the full
            // path.
            gravaXmlExportado(arquivo, Q_Nota_Entrada->FieldByName(QStringLiteral("DOWNLOAD")).AsString().toUtf8(), base);
        }
        // Reached only when the row's file was written or the row was not ticked, so a tick that
        // remains after an error marks an invoice still to be exported.
        Q_Nota_Entrada->Edit();
        check.SetValue(0);
        Q_Nota_Entrada->Post();
    });
    // An exception in the loop skips this message, so it appears only when all the ticked rows
    // went through.
    core::MessageBox(QStringLiteral("Arquivos exportados com sucesso no caminho \"%1\"!").arg(base), Informacao, core::MB_OK | core::MB_ICONINFORMATION);
}

} // namespace korva::entry_invoice
