/*
 * Sets how the lists of an entry invoice show their numbers. Every public function hands the open
 * data set, a display format and the names of the fields that take it to formata, which looks the
 * fields up by name and sets the format on those it finds. The values in the fields stay as they
 * are; what changes is their text on the screen. Nothing is kept between calls, so a list opened
 * with new fields needs its function called again.
 */
#include "entry_invoice/core/FormatosNota.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

#include <initializer_list>

namespace korva::entry_invoice {

using namespace korva;

namespace {

// A name the data set does not carry is passed over, so one list of names can serve queries with
// different columns. A misspelt name therefore leaves its field unformatted, without any error.
void formata(dataset::DataSet &ds, const char *formato, std::initializer_list<const char *> campos)
{
    const QString f = QString::fromLatin1(formato);
    for (const char *c : campos)
        if (dataset::Field *field = ds.FindField(QString::fromLatin1(c)))
            field->SetDisplayFormat(f);
}

} // namespace

void FormataItensEntrada(dataset::DataSet &itens)
{
    formata(itens, "###,###,##0.00",
            {"VALOR_TOTAL", "I.VALOR_TOTAL", "VALOR_IPI", "VALOR_MERCADORIA", "IPI", "PERCENTUAL_DESCONTO", "PERCENTUAL_ACRESCIMO", "VALOR_DESCONTO",
             "VALOR_ACRESCIMO", "VALOR_BASE_DEPRECIACAO_BEM", "VALOR_DEPRECIACAO_ACUMULADA", "BASE_CALCULO_ICMS_ST", "VALOR_ICMS_ST", "VALOR_ICMS_NFE",
             "BASE_CALCULO_ICMS", "VALOR_FRETE", "VALOR_IPI_NFE", "BASE_CALCULO_IPI", "BASE_CALCULO_PIS", "BASE_CALCULO_COFINS", "VALOR_PIS_NFE",
             "VALOR_COFINS_NFE", "BASE_CALCULO_ISS", "VALOR_ISS", "DESPESAS_ACESSORIAS", "DESPESAS_ADUANEIRAS", "IOF", "BASE_CALCULO_IMPORTACAO",
             "VALOR_IMPOSTO_IMPORTACAO", "BASE_CALCULO_ICMS_ST_RETIDO", "DESCONTO_NOTA", "VALOR_ICMS_ST_RETIDO", "IMPRIME_OBS_VALOR_ICMS",
             "IMPRIME_OBS_BASE_CALCULO_ICMS", "DIFAL_BASE_ICMS_DESTINO", "DIFAL_VALOR_ICMS_INICIO", "DIFAL_VALOR_ICMS_DESTINO",
             "DIFAL_VALOR_COMBATE_POBREZA", "BASE_DIFERENCIAL_ALIQUOTA", "DIFERENCIAL_ALIQUOTA", "VALOR_DESONERACAO", "VALOR_ICMS_DESTACADO_NFE",
             "VALOR_DIFERENCIAL_ALIQUOTA"});
    formata(itens, "###,###,##0.0000", {"QUANTIDADE_CONVERSAO", "REDUCAO_ICMS", "ICMS", "ALIQUOTA_REDUCAO_ICMS_ST"});
    formata(itens, ",0.0000", {"QUANTIDADE_UND", "ICMS_DIFERIDO", "ADREMICMSRETEN", "ADREMICMSRET", "PERCENTUAL_DESTINO"});
    formata(itens, ",0.00",
            {"PERCENTUAL_DESCONTO_ITEM", "VALOR_DESCONTO_ITEM", "TAXA_DEPRECIACAO_BEM", "VALOR_ORIGINAL_CIAP_BEM", "QBCMONORETEN", "VICMSMONORETEN",
             "QBCMONORET", "VICMSMONORET"});
    formata(itens, ",0.000", {"VALOR_BASE_CIAP_BEM"});
    // A format without a comma writes no thousands separator: 1234.5 shows as "1234,50" here and
    // as "1.234,50" with the ",0.00" above.
    formata(itens, "#0.00",
            {"ALIQUOTA_ICMS_ST", "CREDITO_PRESUMIDO_PIS_COFINS", "ALIQUOTA_ICMS_INTERNO", "ALIQUOTA_ISS", "ALIQUOTA_ICMS_ST_RETIDO",
             "ALIQUOTA_RED_ICMS_ST_RETIDO", "IMPRIME_OBS_ALIQUOTA_ICMS", "IMPRIME_OBS_ALIQUOTA_REDUCAO", "IMPORT_VALOR_ADICIONAL_RENOV",
             "DIFAL_ALIQUOTA_ICMS_DESTINO", "DIFAL_PERCENTUAL_PARTILHA", "DIFAL_ALIQUOTA_REDUCAO_DESTINO", "DIFAL_ALIQUOTA_INTERESTADUAL",
             "DIFAL_PERCENTUAL_POBREZA", "ALIQUOTA_DESONERACAO", "ALIQUOTA_ESTADO_ORIGEM"});
    formata(itens, "#0.0000", {"ALIQUOTA_PERCENTUAL_PIS", "ALIQUOTA_PERCENTUAL_COFINS"});
    formata(itens, "###,##0.0000000", {"VALOR_UNITARIO"});
    formata(itens, ",0.0000000", {"VALOR_UNITARIO_ITEM"});
    formata(itens, "###,##0.000000", {"CUSTO_MEDIO"});
    // Boxes of a composite product count in fractions; any other product in whole boxes.
    const dataset::Field *composicao = itens.FindField(QStringLiteral("POSSUI_COMPOSICAO"));
    // The format belongs to the field and not to the row, so the current record decides it for the
    // whole column until this function runs again. An empty list, a list without POSSUI_COMPOSICAO
    // and a zero there all give ",0", under which 2.4 boxes show as "2"; under ",0.00" they show
    // as "2,40".
    const bool fracao = composicao && !itens.IsEmpty() && composicao->AsFloat() != 0;
    formata(itens, fracao ? ",0.00" : ",0", {"QUANTIDADE_CAIXA"});
}

void FormataTributacao(dataset::DataSet &linhas)
{
    formata(linhas, "#,###,###,##0.00", {"BASE_CALCULO", "IMPOSTO_CREDITADO"});
    formata(linhas, "#,###,###,##0.0000", {"ALIQUOTA", "ALIQUOTA_ICMS_CORRESP"});
}

void FormataOutraTributacao(dataset::DataSet &linhas)
{
    formata(linhas, "##,###,##0.00", {"BASE_CALCULO", "IMPOSTO_CREDITADO"});
    formata(linhas, "##,###,##0.0000", {"ALIQUOTA"});
}

void FormataDistribuicaoCusto(dataset::DataSet &linhas)
{
    formata(linhas, ",0.00", {"VALOR"});
}

void FormataTitulosPagar(dataset::DataSet &titulos)
{
    formata(titulos, ",0.00", {"VALOR", "VALOR_TITULO", "VALOR_PAGO", "VALOR_TOTAL", "DESPESAS", "ABATIMENTO", "DESCONTO", "MULTA", "MORA_DIARIA"});
}

void FormataTitulosCompensados(dataset::DataSet &titulos)
{
    formata(titulos, ",0.00", {"VALOR", "VALOR_ABERTO", "MULTA", "MORA_DIARIA", "VALOR_COMPENSADO"});
}

} // namespace korva::entry_invoice
