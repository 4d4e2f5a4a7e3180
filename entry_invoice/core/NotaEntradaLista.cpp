#include "entry_invoice/core/NotaEntradaLista.h"

#include "platform/dataset/Query.h"

namespace korva::entry_invoice {

using namespace korva;

QString SQLNotaEntradaLista()
{
    // One line per clause, so that the markers stand on lines of their own: the filter writes its
    // conditions after "/* Clausula WHERE */" and the sort replaces what follows "/* Clausula ORDER BY */".
    return QStringLiteral("/*PRG #1753*/ SELECT N.SEQUENCIAL_NOTA_ENTRADA, N.NOTA_ENTRADA, N.SERIE, F.RAZAO_SOCIAL,\n"
                          "       N.DATA_EMISSAO, N.DATA_ENTRADA, N.SITUACAO, N.VALOR_TOTAL\n"
                          "  FROM KORVA_MAT.NOTA_ENTRADA N\n"
                          "  LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR\n"
                          " WHERE N.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
                          "/* Clausula WHERE */\n"
                          "/* Clausula ORDER BY */\n"
                          "ORDER BY N.DATA_ENTRADA DESC, N.SEQUENCIAL_NOTA_ENTRADA DESC");
}

void PreparaNotaEntradaLista(dataset::Query &query)
{
    query.Close();
    query.SQL().SetText(SQLNotaEntradaLista());
    query.ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetDataType(dataset::ftFloat);
}

void EmpresaNotaEntradaLista(dataset::Query &query, const QVariant &codigoEmpresa)
{
    query.Close();
    dataset::Param &empresa = query.ParamByName(QStringLiteral("CODIGO_EMPRESA"));
    empresa.SetDataType(dataset::ftFloat);
    empresa.SetValue(codigoEmpresa);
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
        {"DATA_EMISSAO", kFormatoData},
        {"DATA_ENTRADA", kFormatoData},
        {"VALOR_TOTAL", kFormatoValor},
    };
    for (const auto &f : formatos)
        if (dataset::Field *field = lista.FindField(QString::fromLatin1(f.campo)))
            field->SetDisplayFormat(f.formato);
}

} // namespace korva::entry_invoice
