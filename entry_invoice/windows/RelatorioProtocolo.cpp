#include "entry_invoice/windows/RelatorioProtocolo.h"

#include "entry_invoice/core/ConferenciaNota.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace korva::entry_invoice {

using namespace korva::reports;

namespace {

QString textoDe(const dataset::DataSet &ds, const char *campo)
{
    const dataset::Field *f = ds.FindField(QString::fromLatin1(campo));
    return f && !f->IsNull() ? f->AsString().trimmed() : QString();
}

} // namespace

RelatorioProtocolo::RelatorioProtocolo(dataset::DataSet &protocolo, int codigoPaisEmpresa, QObject *parent) : Report(parent)
{
    SetTitle(QStringLiteral("Protocolo de Pagamento"));
    SetDataSet(&protocolo);
    SetPrintIfEmpty(false);
    const MascarasProtocolo mascaras = mascarasProtocolo(codigoPaisEmpresa);

    Band &d = AddBand(BandType::Detail, 132);
    d.SetName(QStringLiteral("ppDetailBand1"));
    auto rotulo = [&](const char *texto, double x, double y, double w) -> Element & {
        return d.AddLabel(QString::fromUtf8(texto), {x, y, w, 5}).SetBold(true).SetFontSize(8);
    };
    auto dado = [&](const char *campo, double x, double y, double w) -> DataText & {
        DataText &t = d.AddDataText(QString::fromLatin1(campo), {x, y, w, 5});
        t.SetFontSize(8);
        return t;
    };
    d.AddLabel(QStringLiteral("Protocolo de Pagamento"), {0, 0, 190, 8}).SetFontSize(13).SetBold(true).SetAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    rotulo("Vencimento:", 0, 10, 22);
    dado("DATA_VENCIMENTO", 25, 10, 25).SetDisplayFormat(QStringLiteral("dd/mm/yyyy"));
    rotulo("Chave:", 50, 10, 12);
    dado("CHAVE", 62, 10, 20);
    DataText &titulo = dado("TITULO", 85, 10, 45);
    titulo.OnGetText = [m = mascaras.titulo](const dataset::DataSet &ds) { return formataNumeroProtocolo(m, textoDe(ds, "TITULO")); };
    dado("CODIGO_ESPECIE", 132, 10, 18);
    dado("VALOR_TITULO", 150, 10, 40).SetDisplayFormat(QStringLiteral("#,0.00")).SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
    rotulo("CNPJ:", 0, 17, 22);
    dado("CNPJ_FORNECEDOR", 25, 17, 60);
    rotulo("Fornecedor:", 0, 23, 22);
    dado("RAZAO_SOCIAL_FORNECEDOR", 25, 23, 165);
    dado("FANTASIA_FORNECEDOR", 25, 28, 165);
    dado("ENDERECO_FORNECEDOR1", 25, 33, 165);
    dado("ENDERECO_FORNECEDOR2", 25, 38, 165);
    rotulo("Emissão:", 0, 45, 22);
    dado("DATA_EMISSAO", 25, 45, 25).SetDisplayFormat(QStringLiteral("dd/mm/yyyy"));
    rotulo("Empresa:", 50, 45, 16);
    dado("CODIGO_EMPRESA", 66, 45, 15);
    rotulo("Empresa Local", 85, 45, 25);
    dado("CODIGO_EMPRESA_LOCAL", 110, 45, 15);
    rotulo("Banco:", 0, 51, 22);
    dado("CODIGO_BANCO", 25, 51, 25);
    rotulo("Número Boleto:", 50, 51, 25);
    dado("NUMERO_TITULO_BANCO", 75, 51, 80);
    rotulo("Nota Entrada:", 0, 57, 22);
    DataText &nota = dado("NOTA_ENTRADA", 25, 57, 40);
    nota.OnGetText = [m = mascaras.nota](const dataset::DataSet &ds) { return formataNumeroProtocolo(m, textoDe(ds, "NOTA_ENTRADA")); };
    rotulo("Data Entrada:", 65, 57, 23);
    dado("DATA_ENTRADA_NOTA", 88, 57, 25).SetDisplayFormat(QStringLiteral("dd/mm/yyyy"));
    rotulo("Categoria:", 0, 63, 22);
    dado("CATEGORIA_NOTA", 25, 63, 110);
    rotulo("Valor Nota:", 135, 63, 20);
    dado("VALOR_NOTA", 155, 63, 35).SetDisplayFormat(QStringLiteral("#,0.00")).SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
    rotulo("Observações", 0, 69, 30);
    dado("OBSERVACAO", 0, 74, 190);
    // The payee's bank and seller.
    Element *banco[] = {&rotulo("Banco:", 0, 81, 22), &dado("BANCO_FAV", 25, 81, 80), &rotulo("Agência:", 0, 87, 22), &dado("CODIGO_AGENCIA_FAV", 25, 87, 25),
                        &rotulo("Dígito:", 50, 87, 14), &dado("DIGITO_AGENCIA_FAV", 64, 87, 10), &rotulo("Conta:", 0, 93, 22),
                        &dado("CONTA_CORRENTE_FORNECEDOR_FAV", 25, 93, 25), &rotulo("Dígito:", 50, 93, 14), &dado("DIGITO_CONTA_CORRENTE_FAV", 64, 93, 10)};
    Element *vendedor[] = {&rotulo("Vendedor:", 0, 99, 22), &dado("NOME_VENDEDOR_FAV", 25, 99, 120)};
    for (auto [texto, x] : {std::pair{"Recepção", 0.0}, std::pair{"Conferência", 65.0}, std::pair{"Autorização", 130.0}}) {
        d.AddLine({x, 115, 60, 0.3});
        d.AddLabel(QString::fromUtf8(texto), {x, 116, 60, 5}).SetFontSize(8).SetAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    }
    Element &separador = d.AddLine({0, 128, 190, 0.3});

    OnBeforePrint = [this](Report &) {
        m_impressoes = 0;
        m_pagina = 0;
    };
    d.BeforePrint = [this, banco, vendedor, &separador](Band &) {
        const dataset::DataSet &ds = *DataSet();
        // Two protocols fit on a page: the second has no separator under it.
        m_impressoes = currentPageNumber() != m_pagina ? 1 : m_impressoes + 1;
        m_pagina = currentPageNumber();
        separador.SetEnabled(m_impressoes != 2);
        const bool temVendedor = !textoDe(ds, "NOME_VENDEDOR_FAV").isEmpty();
        for (Element *e : vendedor)
            e->SetEnabled(temVendedor);
        const bool temBanco = !textoDe(ds, "BANCO_FAV").isEmpty();
        for (Element *e : banco)
            e->SetEnabled(temBanco);
        return true;
    };
}

} // namespace korva::entry_invoice
