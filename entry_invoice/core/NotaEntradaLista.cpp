#include "entry_invoice/core/NotaEntradaLista.h"

#include "entry_invoice/core/NotaEntradaRegistro.h"

#include "platform/dataset/Query.h"

#include <QDateTime>
#include <QTime>

namespace korva::entry_invoice {

using namespace korva;

void PreparaNotaEntradaLista(dataset::Query &query)
{
    query.Close();
    query.SQL().SetText(SQLNotaEntrada());
    query.SetCachedUpdates(true); // the record protocol applies and commits the changes
    query.ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetDataType(dataset::ftFloat);
    // Every invoice, not one key.
    dataset::Param &sequencial = query.ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"));
    sequencial.SetDataType(dataset::ftFloat);
    sequencial.Clear();
}

QString CondicoesFaixaNotaEntrada(double codigoEmpresa, bool semPeriodo)
{
    QString sql;
    if (codigoEmpresa > 0)
        sql += QStringLiteral(" AND N.CODIGO_EMPRESA = :CODIGO_EMPRESA");
    if (!semPeriodo)
        sql += QStringLiteral(" AND N.DATA_ENTRADA BETWEEN :DATA_INICIAL AND :DATA_FINAL");
    return sql;
}

void EmpresaNotaEntradaLista(dataset::Query &query, const QVariant &codigoEmpresa)
{
    query.Close();
    dataset::Param &empresa = query.ParamByName(QStringLiteral("CODIGO_EMPRESA"));
    empresa.SetDataType(dataset::ftFloat);
    empresa.SetValue(codigoEmpresa);
}

void PeriodoNotaEntradaLista(dataset::Query &query, const QDate &inicial, const QDate &final, bool semPeriodo)
{
    // The period is of whole days: from the first day's start to the last second of the last day, so that
    // an invoice entered today at any hour is in a period that ends today. Lists of documents stamped with
    // their time of issue may compare with the start of the day after the last (DATA_FINAL_SEGUINTE).
    const struct
    {
        const char *nome;
        QDateTime data;
    } datas[] = {{"DATA_INICIAL", inicial.startOfDay()},
                 {"DATA_FINAL", QDateTime(final, QTime(23, 59, 59))},
                 {"DATA_FINAL_SEGUINTE", final.addDays(1).startOfDay()}};
    for (const auto &d : datas) {
        dataset::Param *p = query.FindParam(QString::fromLatin1(d.nome));
        if (!p)
            continue;
        p->SetDataType(dataset::ftDateTime);
        p->SetValue(d.data);
    }
    if (dataset::Param *chave = query.FindParam(QStringLiteral("CHAVE"))) { // only while the block CHAVE is on
        chave->SetDataType(dataset::ftFloat);
        chave->SetValue(0);
    }
    dataset::Param &eliminar = query.ParamByName(QStringLiteral("ELIMINAR_FILTRO_DATA"));
    eliminar.SetDataType(dataset::ftInteger);
    eliminar.SetValue(semPeriodo ? 1 : 0);
}

void AbreNotaEntradaLista(dataset::Query &query, const QVariant &codigoEmpresa)
{
    EmpresaNotaEntradaLista(query, codigoEmpresa);
    query.Open();
}

void FormataNotaEntradaLista(dataset::DataSet &lista)
{
    const struct
    {
        const char *campo;
        const QString &formato;
    } formatos[] = {
        {"SEQUENCIAL_NOTA_ENTRADA", kFormatoNumero},
        {"NOTA_ENTRADA", kFormatoNumero},
        {"CODIGO_EMPRESA", kFormatoNumero},
        {"SEQUENCIAL_CATEGORIA_ENTRADA", kFormatoNumero},
        {"CODIGO_CLIENTE_FORNECEDOR", kFormatoNumero},
        {"DATA_EMISSAO", kFormatoData},
        {"DATA_ENTRADA", kFormatoData},
        {"VALOR_TOTAL", kFormatoValor},
    };
    for (const auto &f : formatos)
        if (dataset::Field *field = lista.FindField(QString::fromLatin1(f.campo)))
            field->SetDisplayFormat(f.formato);
}

} // namespace korva::entry_invoice
