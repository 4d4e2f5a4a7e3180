/*
 * Builds a one-band report that prints one payment protocol for each row of the dataset it is
 * given. The constructor does all the layout once: a table of captions and fields, then the
 * payee's bank and seller lines, the signature lines and a separator. What differs between titles
 * is settled while printing, by handlers installed here that read the current row. Those handlers
 * share two counters, the last page seen and the protocols printed on it, which are cleared at the
 * start of each run.
 */
#include "entry_invoice/windows/RelatorioProtocolo.h"

#include "entry_invoice/core/ConferenciaNota.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace korva::entry_invoice {

using namespace korva::reports;

namespace {

// Gives an empty string for a missing field, a null or a value of blanks only, so callers need a
// single isEmpty() test to decide whether something prints.
QString textoDe(const dataset::DataSet &ds, const char *campo)
{
    const dataset::Field *f = ds.FindField(QString::fromLatin1(campo));
    return f && !f->IsNull() ? f->AsString().trimmed() : QString();
}

} // namespace

// The rows are read during printing, not here, so `protocolo` must stay alive as long as the
// report can run. The masks, in contrast, are fixed here for the report's whole life.
RelatorioProtocolo::RelatorioProtocolo(dataset::DataSet &protocolo, int codigoPaisEmpresa, QObject *parent) : Report(parent)
{
    SetTitle(QStringLiteral("Protocolo de Pagamento"));
    SetDataSet(&protocolo);
    SetPrintIfEmpty(false);
    const MascarasProtocolo mascaras = mascarasProtocolo(codigoPaisEmpresa);

    Band &d = AddBand(BandType::Detail, 132);
    d.SetName(QStringLiteral("ppDetailBand1"));
    // Returns the element so that the bank and seller captions can be collected below and switched
    // on and off for each title.
    auto rotulo = [&](const char *texto, double x, double y, double w) -> Element & {
        return d.AddLabel(QString::fromUtf8(texto), {x, y, w, 5}).SetBold(true).SetFontSize(8);
    };
    auto dado = [&](const char *campo, double x, double y, double w) -> DataText & {
        DataText &t = d.AddDataText(QString::fromLatin1(campo), {x, y, w, 5});
        t.SetFontSize(8);
        return t;
    };
    d.AddLabel(QStringLiteral("Protocolo de Pagamento"), {0, 0, 190, 8}).SetFontSize(13).SetBold(true).SetAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    // The title's lines: caption (its left and width) and field (its left and width) on one line.
    const struct
    {
        const char *rotulo;
        double xRotulo, wRotulo;
        const char *campo;
        double xCampo, wCampo, y;
        // The format also picks the alignment: one starting with '#' marks an amount and is set to
        // the right. VALOR_TITULO (150 + 40) and VALOR_NOTA (155 + 35) thus both end at 190. Dates
        // and plain texts keep the default alignment.
        const char *formato;
    } linhas[] = {
        {"Vencimento:", 0, 22, "DATA_VENCIMENTO", 25, 25, 10, "dd/mm/yyyy"},
        {"Chave:", 50, 12, "CHAVE", 62, 20, 10, nullptr},
        {nullptr, 0, 0, "TITULO", 85, 45, 10, nullptr},
        {nullptr, 0, 0, "CODIGO_ESPECIE", 132, 18, 10, nullptr},
        {nullptr, 0, 0, "VALOR_TITULO", 150, 40, 10, "#,0.00"},
        {"CNPJ:", 0, 22, "CNPJ_FORNECEDOR", 25, 60, 17, nullptr},
        {"Fornecedor:", 0, 22, "RAZAO_SOCIAL_FORNECEDOR", 25, 165, 23, nullptr},
        {nullptr, 0, 0, "FANTASIA_FORNECEDOR", 25, 165, 28, nullptr},
        {nullptr, 0, 0, "ENDERECO_FORNECEDOR1", 25, 165, 33, nullptr},
        {nullptr, 0, 0, "ENDERECO_FORNECEDOR2", 25, 165, 38, nullptr},
        {"Emissão:", 0, 22, "DATA_EMISSAO", 25, 25, 45, "dd/mm/yyyy"},
        {"Empresa:", 50, 16, "CODIGO_EMPRESA", 66, 15, 45, nullptr},
        {"Empresa Local", 85, 25, "CODIGO_EMPRESA_LOCAL", 110, 15, 45, nullptr},
        {"Banco:", 0, 22, "CODIGO_BANCO", 25, 25, 51, nullptr},
        {"Número Boleto:", 50, 25, "NUMERO_TITULO_BANCO", 75, 80, 51, nullptr},
        {"Nota Entrada:", 0, 22, "NOTA_ENTRADA", 25, 40, 57, nullptr},
        {"Data Entrada:", 65, 23, "DATA_ENTRADA_NOTA", 88, 25, 57, "dd/mm/yyyy"},
        {"Categoria:", 0, 22, "CATEGORIA_NOTA", 25, 110, 63, nullptr},
        {"Valor Nota:", 135, 20, "VALOR_NOTA", 155, 35, 63, "#,0.00"},
        {nullptr, 0, 0, "OBSERVACAO", 0, 190, 74, nullptr},
    };
    // Stands outside the table because its field lies below it, at 74, while a table row puts
    // caption and field at the same height.
    rotulo("Observações", 0, 69, 30);
    for (const auto &l : linhas) {
        if (l.rotulo)
            rotulo(l.rotulo, l.xRotulo, l.y, l.wRotulo);
        DataText &t = dado(l.campo, l.xCampo, l.y, l.wCampo);
        if (l.formato)
            t.SetDisplayFormat(QString::fromLatin1(l.formato));
        if (l.formato && l.formato[0] == '#')
            t.SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The numbers through the country's masks.
        const QString campo = QString::fromLatin1(l.campo);
        if (campo == QLatin1String("TITULO") || campo == QLatin1String("NOTA_ENTRADA")) {
            const QString mascara = campo == QLatin1String("TITULO") ? mascaras.titulo : mascaras.nota;
            // The mask and field name are captured by value because the text is asked for during
            // printing, after this loop's variables are gone.
            t.OnGetText = [mascara, campo](const dataset::DataSet &ds) { return formataNumeroProtocolo(mascara, textoDe(ds, campo.toLatin1().constData())); };
        }
    }
    // The payee's bank and seller.
    Element *banco[] = {&rotulo("Banco:", 0, 81, 22), &dado("BANCO_FAV", 25, 81, 80), &rotulo("Agência:", 0, 87, 22), &dado("CODIGO_AGENCIA_FAV", 25, 87, 25),
                        &rotulo("Dígito:", 50, 87, 14), &dado("DIGITO_AGENCIA_FAV", 64, 87, 10), &rotulo("Conta:", 0, 93, 22),
                        &dado("CONTA_CORRENTE_FORNECEDOR_FAV", 25, 93, 25), &rotulo("Dígito:", 50, 93, 14), &dado("DIGITO_CONTA_CORRENTE_FAV", 64, 93, 10)};
    Element *vendedor[] = {&rotulo("Vendedor:", 0, 99, 22), &dado("NOME_VENDEDOR_FAV", 25, 99, 120)};
    // Three signature lines, each 60 wide with a gap of 5, fill the width: 0 to 60, 65 to 125 and
    // 130 to 190.
    for (auto [texto, x] : {std::pair{"Recepção", 0.0}, std::pair{"Conferência", 65.0}, std::pair{"Autorização", 130.0}}) {
        d.AddLine({x, 115, 60, 0.3});
        d.AddLabel(QString::fromUtf8(texto), {x, 116, 60, 5}).SetFontSize(8).SetAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    }
    Element &separador = d.AddLine({0, 128, 190, 0.3});

    // Without this reset, a second run of the same report could begin on the page number where the
    // last one ended, and its first protocol would be counted as a later one on that page.
    OnBeforePrint = [this](Report &) {
        m_impressoes = 0;
        m_pagina = 0;
    };
    // Runs after the constructor has returned, so the two arrays of pointers are copied into the
    // handler; the elements themselves belong to the band.
    d.BeforePrint = [this, banco, vendedor, &separador](Band &) {
        const dataset::DataSet &ds = *DataSet();
        // Two protocols fit on a page: the second has no separator under it.
        m_impressoes = currentPageNumber() != m_pagina ? 1 : m_impressoes + 1;
        // Must follow the comparison above, which needs the previous page number. Two titles on
        // page 1 count 1 and 2, and the first one on page 2 starts again at 1.
        m_pagina = currentPageNumber();
        separador.SetEnabled(m_impressoes != 2);
        // The same elements serve every title, so they are switched in both directions: a title
        // without a seller must not hide the line for the next one.
        const bool temVendedor = !textoDe(ds, "NOME_VENDEDOR_FAV").isEmpty();
        for (Element *e : vendedor)
            e->SetEnabled(temVendedor);
        // The bank's name alone decides for all ten elements: a title with an agency or account
        // but no BANCO_FAV prints none of them.
        const bool temBanco = !textoDe(ds, "BANCO_FAV").isEmpty();
        for (Element *e : banco)
            e->SetEnabled(temBanco);
        return true;
    };
}

} // namespace korva::entry_invoice
