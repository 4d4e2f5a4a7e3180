/*
 * Builds the printed materials receipt of one entry invoice and loads it with data. The
 * constructor creates three queries, binds the report to the item query, and lays out a header
 * band and a detail band; nothing is opened at that point. abre() then runs the three queries for
 * one invoice number and fills the order, buyer and receiver captions itself. The invoice number,
 * supplier and entry date are filled later, when the header band is about to print, from the item
 * query that also feeds the detail lines.
 */
#include "items/windows/U_Relatorio_Recibo_Nota.h"

#include "items/windows/RotulosRelatorio.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Param.h"
#include "platform/dataset/Query.h"

namespace korva::items {

using namespace korva::reports;

namespace {
// The query is a child of `owner`, so the report object destroys it and callers keep a plain
// pointer. Without a database the query still gets its name and text, so the layout can be built
// unconnected.
dataset::Query *consulta(QObject *owner, db::Database *database, const char *nome, const QString &sql)
{
    auto *q = new dataset::Query(owner);
    q->setObjectName(QString::fromLatin1(nome));
    if (database)
        q->SetDatabase(database);
    q->SQL().SetText(sql);
    return q;
}

// Each value of the first column of `q`, trimmed, followed by "; ".
QString lista(dataset::Query &q, const std::function<QString(dataset::Query &)> &texto)
{
    // The text comes from `texto`, which reads whichever row the cursor is on, so column choice
    // and trimming belong to the caller. The separator also follows the last value: orders 12/2024
    // and 15/2024 give "12/2024; 15/2024; ". No rows give an empty string, and the cursor is left
    // at the end.
    QString s;
    for (q.First(); !q.Eof(); q.Next())
        s += QString(texto(q) + QStringLiteral("; "));
    return s;
}
} // namespace

TF_Relatorio_Recibo_Nota::TF_Relatorio_Recibo_Nota(db::Database *database, QObject *parent) : TF_Relatorio_Default(parent)
{
    setObjectName(QStringLiteral("F_Relatorio_Recibo_Nota"));
    // The items are inner joined, so an invoice without items returns no row at all, not even for
    // the header. Supplier and material are left joined, so an item whose material has no record
    // still prints, with an empty name.
    Q_Recibo = consulta(this, database, "Q_Recibo",
                        QStringLiteral("SELECT N.NOTA_ENTRADA, N.CODIGO_FORNECEDOR, F.RAZAO_SOCIAL, N.DATA_ENTRADA, I.CODIGO_MATERIAL, M.NOME, "
                                       "I.UNIDADE_ENTRADA, I.QUANTIDADE_UND, I.QUANTIDADE_CONFERIDA "
                                       "FROM KORVA_MAT.NOTA_ENTRADA N JOIN KORVA_MAT.ITEM_ENTRADA I ON I.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA "
                                       "LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR "
                                       "LEFT JOIN KORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = I.CODIGO_MATERIAL "
                                       "WHERE N.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota ORDER BY M.NOME"));
    Q_Ordem_Compra = consulta(this, database, "Q_Ordem_Compra",
                              QStringLiteral("SELECT ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA FROM KORVA_MAT.ORDEM_COMPRA_ENTREGUE "
                                             "WHERE SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota ORDER BY ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA"));
    // A buyer usually appears on several purchase items; DISTINCT lists that user once for the
    // whole invoice.
    Q_Executor = consulta(this, database, "Q_Executor",
                          QStringLiteral("SELECT DISTINCT IC.USUARIO FROM KORVA_MAT.ITEM_COMPRA IC JOIN KORVA_MAT.ORDEM_COMPRA_ENTREGUE O "
                                         "ON O.ANO_ORDEM_COMPRA = IC.ANO_ORDEM_COMPRA AND O.NUMERO_ORDEM_COMPRA = IC.NUMERO_ORDEM_COMPRA "
                                         "WHERE O.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota AND IC.USUARIO IS NOT NULL ORDER BY IC.USUARIO"));
    QuickRep->SetDataSet(Q_Recibo);
    QuickRep->SetTitle(QStringLiteral("Recibo Materiais"));
    QRLabel1->SetCaption(QStringLiteral("Recibo Materiais"));
    PaisagemComRodape();

    Band &cabecalho = QuickRep->AddBand(BandType::ColumnHeader, 44);
    // Both helpers hold the header band by reference and are used only inside this constructor.
    // The print callback further down captures just `this`, because it outlives these locals.
    const auto rotulo = [&cabecalho](const char *texto, double x, double y, double w) -> Label & { return internal::rotulo(cabecalho, texto, x, y, w); };
    const auto valor = [&cabecalho](double x, double y, double w) { return internal::valor(cabecalho, x, y, w); };
    rotulo("Nota:", 0, 1, 25);
    QRLNota = valor(28, 1, 60);
    rotulo("Fornecedor:", 95, 1, 25);
    QRLFornecedor = valor(122, 1, 150);
    rotulo("O.C.:", 0, 7, 25);
    QRLOrdens = valor(28, 7, 160);
    rotulo("Dt. Entrada:", 195, 7, 25);
    QRLEntrada = valor(222, 7, 50);
    rotulo("Autorizante Compra:", 0, 13, 40);
    QRLAutorizante = valor(42, 13, 230);
    rotulo("Executor Compra:", 0, 19, 40);
    QRLExecutor = valor(42, 19, 230);
    rotulo("Receptor Compra:", 0, 25, 40);
    QRLReceptor = valor(42, 25, 230);
    rotulo("Itens", 0, 31, 40).SetFontSize(11);
    rotulo("Código", 0, 38, 25);
    rotulo("Material", 28, 38, 140);
    rotulo("Und.", 170, 38, 20);
    rotulo("Qtd. Nota", 195, 38, 35).SetAlignment(Qt::AlignRight);
    rotulo("Qtd. Conferida", 235, 38, 40).SetAlignment(Qt::AlignRight);

    Band &detalhe = QuickRep->AddBand(BandType::Detail, 5);
    // Offsets and widths repeat those of the column captions at the foot of the header band (0,
    // 28, 170, 195, 235), so moving a column means changing both bands.
    detalhe.AddDataText(QStringLiteral("CODIGO_MATERIAL"), QRectF(0, 0, 25, 5));
    detalhe.AddDataText(QStringLiteral("NOME"), QRectF(28, 0, 140, 5));
    detalhe.AddDataText(QStringLiteral("UNIDADE_ENTRADA"), QRectF(170, 0, 20, 5));
    detalhe.AddDataText(QStringLiteral("QUANTIDADE_UND"), QRectF(195, 0, 35, 5)).SetDisplayFormat(QStringLiteral("###,###,##0.00")).SetAlignment(Qt::AlignRight);
    detalhe.AddDataText(QStringLiteral("QUANTIDADE_CONFERIDA"), QRectF(235, 0, 40, 5))
        .SetDisplayFormat(QStringLiteral("###,###,##0.00"))
        .SetAlignment(Qt::AlignRight);

    // Runs at print time, after abre() has opened the query. The columns read here belong to the
    // invoice and are equal on each of its rows, so it does not matter which row is current. The
    // labels are set only when there is a row to read.
    cabecalho.BeforePrint = [this](Band &) {
        dataset::Query &r = *Q_Recibo;
        if (!r.IsEmpty()) {
            QRLNota->SetCaption(r.FieldByName(QStringLiteral("NOTA_ENTRADA")).AsString());
            QRLFornecedor->SetCaption(r.FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).AsString() + QStringLiteral(" - ") +
                                      r.FieldByName(QStringLiteral("RAZAO_SOCIAL")).AsString());
            QRLEntrada->SetCaption(r.FieldByName(QStringLiteral("DATA_ENTRADA")).AsDateTime().date().toString(QStringLiteral("dd/MM/yyyy")));
        }
        return true;
    };
}

void TF_Relatorio_Recibo_Nota::abre(int sequencialNota, const QString &receptor)
{
    // Cleared before any query opens, so an exception in the loop cannot leave the previous
    // invoice's orders or buyers on the page.
    QRLOrdens->SetCaption(QString());
    QRLAutorizante->SetCaption(QString());
    QRLExecutor->SetCaption(QString());
    // The three statements name their parameter alike, which is what lets one loop serve them.
    // Each query is closed before its parameter changes, so that Open() runs again with the new
    // invoice.
    for (dataset::Query *q : {Q_Recibo, Q_Ordem_Compra, Q_Executor}) {
        q->Close();
        q->ParamByName(QStringLiteral("sequencial_nota")).SetAsInteger(sequencialNota);
        q->Open();
    }
    QRLOrdens->SetCaption(lista(*Q_Ordem_Compra, [](dataset::Query &q) {
        return QString(q.FieldByName(QStringLiteral("NUMERO_ORDEM_COMPRA")).AsString() + QLatin1Char('/') +
                       q.FieldByName(QStringLiteral("ANO_ORDEM_COMPRA")).AsString());
    }));
    // The approval levels of the orders are not kept by this database: nobody is listed as authorizer.
    QRLExecutor->SetCaption(lista(*Q_Executor, [](dataset::Query &q) { return q.FieldByName(QStringLiteral("USUARIO")).AsString().trimmed(); }));
    QRLReceptor->SetCaption(receptor);
    // Puts the item query on its first row before the report is told that its content changed.
    Q_Recibo->First();
    QuickRep->invalidate();
}

} // namespace korva::items
