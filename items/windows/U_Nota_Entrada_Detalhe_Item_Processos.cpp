/*
 * Lists and edits, for one invoice item and one kind (FTipo), the values not withheld because of
 * administrative or court proceedings. The constructor builds the query, its write statements and
 * the grid; FormShow binds item, company and kind and reads the rows. A new row gets its keys in
 * OnNewRecord, its process from EscolheProcesso and its value in the grid. Posting checks the row
 * and then applies it at once, as deleting does, so nothing waits for the window to close. The
 * company only limits which rows are listed; it is not written to them.
 */
#include "items/windows/U_Nota_Entrada_Detalhe_Item_Processos.h"

#include "forms/kit/FormKit.h"
#include "forms/kit/ModuleApplication.h"
#include "forms/lookups/U_PesquisaGlobal5.h"
#include "globals/U_KORVA.h"
#include "items/core/RetencaoPrevidencia.h"
#include "platform/core/Errors.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/UpdateSQL.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"
#include "platform/ui/ControlKind.h"
#include "platform/ui/DBGrid.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace korva::items {

namespace {

// The item's rows of one kind with their suspension and process, limited to the processes of the company
// or of the company it is a non-affiliated branch of (its own only when it is no such branch).
const char *kSelect =
    "SELECT /*PRG #1757*/ IP.ID_ITEM_ENTRADA_PROCESSO, IP.ID_REINF_PROCESSO_SUSPENSAO, IP.VALOR, IP.TIPO, IP.SEQUENCIAL_ITEM_ENTRADA, "
    "P.NUMERO_PROCESSO, TP.DESCRICAO DESCRICAO_TIPO_PROCESSO, S.CODIGO_SUSPENSAO, IS2.DESCRICAO DESCRICAO_INDICATIVO, S.DATA_DECISAO "
    "FROM KORVA_MAT.ITEM_ENTRADA_PROCESSO IP "
    "JOIN KORVA_FIS.REINF_PROCESSO_SUSPENSAO S ON S.ID_REINF_PROCESSO_SUSPENSAO = IP.ID_REINF_PROCESSO_SUSPENSAO "
    "JOIN KORVA_FIS.REINF_PROCESSO P ON P.ID_REINF_PROCESSO = S.ID_REINF_PROCESSO "
    "JOIN KORVA_FIS.V_REINF_INDICATIVO_SUSPENSAO IS2 ON IS2.CODIGO = S.CODIGO_INDICATIVO_SUSPENSAO "
    "LEFT JOIN KORVA_FIS.V_REINF_TIPO_PROCESSO TP ON TP.CODIGO = P.CODIGO_TIPO_PROCESSO "
    "WHERE IP.SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA AND IP.TIPO = :TIPO "
    "AND ((P.CODIGO_EMPRESA = :CODIGO_EMPRESA AND NOT EXISTS (SELECT 1 FROM KORVA_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA "
    "AND COALESCE(F.COLIGADA, 0) = 0 AND F.CODIGO_EMPRESA <> :CODIGO_EMPRESA)) "
    "OR P.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM KORVA_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA "
    "AND COALESCE(F.COLIGADA, 0) = 0)) "
    "ORDER BY IP.ID_ITEM_ENTRADA_PROCESSO";

// Every suspension, for the look-up.
const char *kSuspensoes =
    "SELECT S.ID_REINF_PROCESSO_SUSPENSAO ID, P.NUMERO_PROCESSO \"Numero Processo\", I.DESCRICAO \"Indicativo Suspensão\", "
    "CASE P.CODIGO_TIPO_PROCESSO WHEN 1 THEN 'Administrativo' WHEN 2 THEN 'Judicial' END \"Tipo Processo\", "
    "P.INICIO_VALIDADE \"Inicio Validade\", P.FIM_VALIDADE \"Fim Validade\" "
    "FROM KORVA_FIS.REINF_PROCESSO P JOIN KORVA_FIS.REINF_PROCESSO_SUSPENSAO S ON S.ID_REINF_PROCESSO = P.ID_REINF_PROCESSO "
    "JOIN KORVA_FIS.V_REINF_INDICATIVO_SUSPENSAO I ON I.CODIGO = S.CODIGO_INDICATIVO_SUSPENSAO";

// The amount not withheld, in pt-BR money; the process number as the national register writes it
// (NNNNNNN.DD.AAAA.J.TR.OOOO), stored without the dots.
const char *kFormatoValor = "R$ ,0.00";
// The escaped dots are literals, and the 0 in the second part keeps them out of the field's text.
// The groups take 7, 2, 4, 1, 2 and 4 digits, 20 in all: 00012345620208260100 is shown as
// 0001234.56.2020.8.26.0100.
const char *kMascaraProcesso = "9999999\\.99\\.9999\\.9\\.99\\.9999;0;_";

} // namespace

// Only builds the window and keeps the three keys; no row is read before FormShow.
TF_Nota_Entrada_Detalhe_Item_Processos::TF_Nota_Entrada_Detalhe_Item_Processos(QWidget *owner, double pCodigoEmpresa, const QString &pTipo,
                                                                               double pSequencialItemEntrada)
    : TF_Single_Form5(owner), FCodigoEmpresa(pCodigoEmpresa), FTipo(pTipo), FSequencialItemEntrada(pSequencialItemEntrada)
{
    setWindowTitle(QStringLiteral("Valores não retidos por Processos Administrativos/Judiciais"));
    resize(820, 320);
    qryItemProcesso = new dataset::Query(this);
    qryItemProcesso->setObjectName(QStringLiteral("qryItemProcesso"));
    qryItemProcesso->SQL().SetText(QString::fromLatin1(kSelect));
    updItemProcesso = new dataset::UpdateSQL(this);
    // Only the table's own five columns are written. The process number, descriptions, suspension
    // code and date come from the joins in kSelect and are there for display.
    updItemProcesso->InsertSQL().SetText(
        QStringLiteral("INSERT /*PRG #1757*/ INTO KORVA_MAT.ITEM_ENTRADA_PROCESSO (ID_ITEM_ENTRADA_PROCESSO, ID_REINF_PROCESSO_SUSPENSAO, VALOR, TIPO, "
                       "SEQUENCIAL_ITEM_ENTRADA) VALUES (:ID_ITEM_ENTRADA_PROCESSO, :ID_REINF_PROCESSO_SUSPENSAO, :VALOR, :TIPO, :SEQUENCIAL_ITEM_ENTRADA)"));
    // The row is found by the OLD_ value of its key, the one it was read with, not by the value
    // now in the field.
    updItemProcesso->ModifySQL().SetText(
        QStringLiteral("UPDATE /*PRG #1757*/ KORVA_MAT.ITEM_ENTRADA_PROCESSO SET VALOR = :VALOR, ID_REINF_PROCESSO_SUSPENSAO = :ID_REINF_PROCESSO_SUSPENSAO, "
                       "TIPO = :TIPO, SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA WHERE ID_ITEM_ENTRADA_PROCESSO = :OLD_ID_ITEM_ENTRADA_PROCESSO"));
    updItemProcesso->DeleteSQL().SetText(
        QStringLiteral("DELETE /*PRG #1757*/ FROM KORVA_MAT.ITEM_ENTRADA_PROCESSO WHERE ID_ITEM_ENTRADA_PROCESSO = :OLD_ID_ITEM_ENTRADA_PROCESSO"));
    qryItemProcesso->SetUpdateObject(updItemProcesso);
    // The rows come from a join, so posting only changes the cache; the statements of
    // updItemProcesso run when `aplica` applies it.
    qryItemProcesso->SetCachedUpdates(true);
    // The id is requested when the row is started, not when it is posted, so a row cancelled later
    // has already asked for one. Item and kind come from the window, which keeps new rows within
    // the filter of kSelect.
    qryItemProcesso->OnNewRecord = [this](dataset::DataSet &d) {
        d.FieldByName(QStringLiteral("ID_ITEM_ENTRADA_PROCESSO")).SetValue(globals::ProximoSequencial(QStringLiteral("KORVA_MAT.SQ_ITEM_ENTRADA_PROCESSO")));
        d.FieldByName(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA")).SetValue(FSequencialItemEntrada);
        d.FieldByName(QStringLiteral("TIPO")).SetValue(FTipo);
    };
    // A filled process number stands for a chosen suspension, since EscolheProcesso sets both
    // together. A null value is checked as 0. The exception stops the post, so AfterPost does not
    // run and nothing reaches the table.
    qryItemProcesso->BeforePost = [](dataset::DataSet &d) {
        const bool processo = !d.FieldByName(QStringLiteral("NUMERO_PROCESSO")).AsString().trimmed().isEmpty();
        const dataset::Field &v = d.FieldByName(QStringLiteral("VALOR"));
        if (const auto m = ValidaLinhaProcesso(processo, v.IsNull() ? 0 : v.AsFloat()))
            throw core::Exception(*m);
    };
    // The order matters: ApplyUpdates sends the pending change and CommitUpdates then clears it
    // from the cache. If the first throws, the second is not reached and the change is still
    // pending.
    const auto aplica = [](dataset::DataSet &d) {
        d.ApplyUpdates();
        d.CommitUpdates();
    };
    qryItemProcesso->AfterPost = aplica;
    qryItemProcesso->AfterDelete = aplica;
    dsItemProcesso = new dataset::DataSource(qryItemProcesso, this);

    auto *layout = new QVBoxLayout(Client);
    auto *botoes = new QHBoxLayout;
    layout->addLayout(botoes);
    B_Adiciona = forms::control<QToolButton>(Client, "B_Adiciona", ui::ControlKind::TSpeedButton);
    B_Adiciona->setText(QStringLiteral("Adiciona"));
    B_Exclui = forms::control<QToolButton>(Client, "B_Exclui", ui::ControlKind::TSpeedButton);
    B_Exclui->setText(QStringLiteral("Exclui"));
    botoes->addWidget(B_Adiciona);
    botoes->addWidget(B_Exclui);
    botoes->addStretch();
    grdProcessos = forms::control<ui::DBGrid>(Client, "grdProcessos", ui::ControlKind::None);
    grdProcessos->SetDataSource(dsItemProcesso);
    // Titles carry accents and are read as UTF-8; field names are plain ASCII.
    const auto coluna = [](const char *campo, const char *titulo, int largura, bool somenteLeitura) {
        ui::GridColumn c;
        c.FieldName = QString::fromLatin1(campo);
        c.Title = QString::fromUtf8(titulo);
        c.Width = largura;
        c.ReadOnly = somenteLeitura;
        return c;
    };
    ui::GridColumn processo = coluna("NUMERO_PROCESSO", "Processo", 215, true);
    // The cell cannot be typed in, but its button opens the look-up, so the process changes only
    // through EscolheProcesso, which keeps number, descriptions and suspension id in step.
    processo.ButtonStyle = true;
    grdProcessos->AddColumn(processo);
    grdProcessos->AddColumn(coluna("DESCRICAO_TIPO_PROCESSO", "Tipo", 110, true));
    grdProcessos->AddColumn(coluna("CODIGO_SUSPENSAO", "Código Indicativo", 110, true));
    grdProcessos->AddColumn(coluna("DESCRICAO_INDICATIVO", "Indicativo de Suspensão", 170, true));
    grdProcessos->AddColumn(coluna("DATA_DECISAO", "Data Decisão", 90, true));
    ui::GridColumn valor = coluna("VALOR", "Valor Retido", 110, false);
    valor.Alignment = Qt::AlignRight | Qt::AlignVCenter;
    valor.DisplayFormat = QString::fromLatin1(kFormatoValor);
    valor.FooterKind = ui::GridColumn::Sum;
    valor.FooterFormat = QString::fromLatin1(kFormatoValor);
    grdProcessos->AddColumn(valor);
    // The only column the clerk types in stands out.
    grdProcessos->OnCellColor = [](int, int, dataset::Field *f, ui::CellStyle &style) {
        // The field can be null, so it is tested before its name is read.
        if (f && f->FieldName() == QLatin1String("VALOR"))
            style.background = ui::clInfoBk();
    };
    layout->addWidget(grdProcessos);
    connect(B_Adiciona, &QToolButton::clicked, this, [this] { forms::guarded([this] { B_AdicionaClick(); }); });
    connect(B_Exclui, &QToolButton::clicked, this, [this] { forms::guarded([this] { B_ExcluiClick(); }); });
    // The column index is ignored because the process column is the only one given a button.
    connect(grdProcessos, &ui::DBGrid::EditButtonClick, this, [this](int) { forms::guarded([this] { EscolheProcesso(); }); });
}

void TF_Nota_Entrada_Detalhe_Item_Processos::FormShow()
{
    TF_Single_Form5::FormShow();
    // Closed first so that showing the window again binds the parameters anew and reads the rows
    // afresh.
    qryItemProcesso->Close();
    qryItemProcesso->ParamByName(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA")).SetValue(FSequencialItemEntrada);
    qryItemProcesso->ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetValue(FCodigoEmpresa);
    qryItemProcesso->ParamByName(QStringLiteral("TIPO")).SetValue(FTipo);
    qryItemProcesso->Open();
    // Applied after Open, to the fields of the result just read.
    qryItemProcesso->FieldByName(QStringLiteral("VALOR")).SetDisplayFormat(QString::fromLatin1(kFormatoValor));
    qryItemProcesso->FieldByName(QStringLiteral("NUMERO_PROCESSO")).SetEditMask(QString::fromLatin1(kMascaraProcesso));
}

// Adds up the rows in the data set, with a null value as 0: 100.00, null and 50.50 give 150.50. A
// query that is not open gives 0, so call it after the window has been shown. It walks the query's
// own cursor and leaves it at the end, so the current row is not kept.
double TF_Nota_Entrada_Detalhe_Item_Processos::valorTotalDosProcessos()
{
    double total = 0;
    if (!qryItemProcesso->Active())
        return total;
    qryItemProcesso->First();
    while (!qryItemProcesso->Eof()) {
        const dataset::Field &v = qryItemProcesso->FieldByName(QStringLiteral("VALOR"));
        total += v.IsNull() ? 0 : v.AsFloat();
        qryItemProcesso->Next();
    }
    return total;
}

// Reached in two ways: from B_AdicionaClick with a row just appended, and from the grid's button
// on the current row, which may not be in edit yet.
void TF_Nota_Entrada_Detalhe_Item_Processos::EscolheProcesso()
{
    if (!forms::F_PesquisaGlobal5)
        return;
    const QVariant id = forms::F_PesquisaGlobal5->Open(QString::fromLatin1(kSuspensoes), 1, 2, 1, forms::pgWordSearch);
    // Giving up the look-up cancels the row being edited. A row just appended disappears; on a
    // stored row the changes not yet posted, such as a typed value, are dropped.
    if (id.isNull()) {
        if (qryItemProcesso->State() == dataset::dsInsert || qryItemProcesso->State() == dataset::dsEdit)
            qryItemProcesso->Cancel();
        return;
    }
    // The look-up returns just the id, so the columns shown in the grid are read here; the row is
    // then complete without reopening the query, which would lose the pending edit.
    const db::ResultSet r = qryItemProcesso->connection().query(
        QStringLiteral("SELECT P.NUMERO_PROCESSO, TP.DESCRICAO, S.CODIGO_SUSPENSAO, I.DESCRICAO, S.DATA_DECISAO "
                       "FROM KORVA_FIS.REINF_PROCESSO_SUSPENSAO S JOIN KORVA_FIS.REINF_PROCESSO P ON P.ID_REINF_PROCESSO = S.ID_REINF_PROCESSO "
                       "JOIN KORVA_FIS.V_REINF_INDICATIVO_SUSPENSAO I ON I.CODIGO = S.CODIGO_INDICATIVO_SUSPENSAO "
                       "LEFT JOIN KORVA_FIS.V_REINF_TIPO_PROCESSO TP ON TP.CODIGO = P.CODIGO_TIPO_PROCESSO "
                       "WHERE S.ID_REINF_PROCESSO_SUSPENSAO = :ID"),
        db::Params{}.set(QStringLiteral("ID"), id.toDouble(), db::ParamType::Float));
    if (r.isEmpty())
        return;
    // A stored row has to enter edit before its fields are set; a row being inserted stays as it
    // is.
    if (qryItemProcesso->State() != dataset::dsInsert && qryItemProcesso->State() != dataset::dsEdit)
        qryItemProcesso->Edit();
    // Of the fields set here, this is the one the write statements store.
    qryItemProcesso->FieldByName(QStringLiteral("ID_REINF_PROCESSO_SUSPENSAO")).SetValue(id.toDouble());
    const char *campos[] = {"NUMERO_PROCESSO", "DESCRICAO_TIPO_PROCESSO", "CODIGO_SUSPENSAO", "DESCRICAO_INDICATIVO", "DATA_DECISAO"};
    // Copied by position, because two result columns are both called DESCRICAO. The order of
    // `campos` must follow the SELECT above: i = 2 takes S.CODIGO_SUSPENSAO into CODIGO_SUSPENSAO.
    // A new column needs an entry in both and a higher loop limit.
    for (int i = 0; i < 5; ++i)
        qryItemProcesso->FieldByName(QString::fromLatin1(campos[i])).SetValue(r.value(0, i));
}

void TF_Nota_Entrada_Detalhe_Item_Processos::B_AdicionaClick()
{
    // The pending row is posted first; if its check throws, neither Append nor the look-up is
    // reached and the clerk stays on that row.
    if (qryItemProcesso->State() == dataset::dsInsert || qryItemProcesso->State() == dataset::dsEdit)
        qryItemProcesso->Post();
    qryItemProcesso->Append();
    // The new row is left in insert so that its value can be typed; a later click here or on the
    // exit button posts it.
    EscolheProcesso();
}

void TF_Nota_Entrada_Detalhe_Item_Processos::B_ExcluiClick()
{
    if (qryItemProcesso->IsEmpty())
        return;
    // AfterDelete applies this at once, so leaving the window does not bring the row back.
    qryItemProcesso->Delete();
    grdProcessos->setFocus();
}

void TF_Nota_Entrada_Detalhe_Item_Processos::B_SairClick()
{
    // A row in edit with nothing modified is not posted, so its check cannot hold the window open.
    // If the check of a modified row throws, the base method below is not reached and the window
    // stays open with the row still in edit.
    if ((qryItemProcesso->State() == dataset::dsInsert || qryItemProcesso->State() == dataset::dsEdit) && qryItemProcesso->Modified())
        qryItemProcesso->Post();
    TF_Single_Form5::B_SairClick();
}

} // namespace korva::items
