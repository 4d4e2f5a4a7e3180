#pragma once

#include <QByteArray>
#include <QMarginsF>
#include <QMap>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>
#include <vector>

namespace korva::dataset {
class DataSet;
}
namespace korva::reports {
class Report;
}

namespace korva::fiscal_services {

// The module's report template: a JSON text kept in the database (the MODELO of a document model of type
// "R", the LAYOUT of an invoice print layout) and edited as text.
//
//   {
//     "formato": "korva-relatorio", "versao": 1, "titulo": "Contrato",
//     "pagina": {"largura": 210, "altura": 297, "margens": [10, 10, 10, 10]},
//     "bandas": [
//       {"tipo": "cabecalho", "altura": 12, "elementos": [
//         {"texto": "CONTRATO Nº <<CTE.NUMERO_DOCUMENTO>>", "x": 0, "y": 2, "largura": 190, "altura": 8,
//          "fonte": 12, "negrito": true, "alinhamento": "centro"}]},
//       {"tipo": "detalhe", "dados": "ITENS", "altura": 5, "elementos": [
//         {"campo": "DESCRICAO", "x": 0, "y": 0, "largura": 120, "altura": 5},
//         {"campo": "VALOR", "formato": "#,##0.00", "alinhamento": "direita", "x": 150, "y": 0, "largura": 40, "altura": 5}]},
//       {"tipo": "rodape", "altura": 6, "elementos": [
//         {"texto": "Página <<PAGINA>> de <<PAGINAS>>", "x": 0, "y": 0, "largura": 190, "altura": 5, "alinhamento": "direita"},
//         {"linha": "horizontal", "x": 0, "y": 0, "largura": 190, "altura": 0}]}
//     ]
//   }
//
// Measures are millimetres; the page defaults to A4 portrait with margins of 10 mm. Bands: "cabecalho"
// (top of every page), "titulo" (once, on the first page), "detalhe" (once per record of its "dados", in
// the order the bands are written), "resumo" (once, after the details) and "rodape" (bottom of every page).
// Elements: "texto" (a text in which "<<FONTE.CAMPO>>" or "<<CAMPO>>" takes a field's text, "<<PAGINA>>"
// and "<<PAGINAS>>" the page number and count), "campo" (one field, optionally through a FormatFloat or
// FormatDateTime picture in "formato"; with "multilinha": true a long text is broken into lines at word
// ends and its band grows to hold them, instead of being cut at the element's edge), "imagem" (a field
// holding a picture, PNG, JPEG or BMP, such as a company's logo: drawn whole in its box, centred and
// keeping its proportions; an empty field or one that is no picture draws nothing), "linha" ("horizontal"
// or "vertical") and "retangulo". A field of
// the band's own data source reads its current record; a field of another source, that source's first
// record; a name without a source, the band's source, then the first source that has it.
struct ElementoRelatorio
{
    enum Tipo { Texto, Campo, Imagem, LinhaHorizontal, LinhaVertical, Retangulo } tipo = Texto;
    QString conteudo; // the text, or the field "FONTE.CAMPO" (of a field or a picture)
    QString formato;
    QRectF caixa;
    double fonte = 8;
    bool negrito = false;
    bool multilinha = false; // texts and fields: broken into lines, the band growing with them
    Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignVCenter;
};

struct BandaRelatorio
{
    enum Tipo { Cabecalho, Titulo, Detalhe, Resumo, Rodape } tipo = Detalhe;
    QString dados;
    double altura = 0;
    std::vector<ElementoRelatorio> elementos;
};

class ModeloRelatorio
{
public:
    // Reads a template; throws core::Exception "Modelo de relatório inválido: ..." telling what is wrong.
    static ModeloRelatorio ler(const QByteArray &texto);

    QString titulo() const { return m_titulo; }
    QSizeF pagina() const { return m_pagina; }
    QMarginsF margens() const { return m_margens; }
    const std::vector<BandaRelatorio> &bandas() const { return m_bandas; }
    // The page size given (a paper form's).
    void definePagina(const QSizeF &mm) { m_pagina = mm; }

    // The report over the data sources (by name, compared without case; each is walked from its first
    // record and left on its last), its pages drawn; owned by the caller.
    std::unique_ptr<reports::Report> monta(const QMap<QString, dataset::DataSet *> &fontes) const;
    // The same written as PDF; throws core::Exception when it cannot be written.
    QByteArray pdf(const QMap<QString, dataset::DataSet *> &fontes) const;

private:
    QString m_titulo;
    QSizeF m_pagina{210, 297};
    QMarginsF m_margens{10, 10, 10, 10};
    std::vector<BandaRelatorio> m_bandas;
};

} // namespace korva::fiscal_services
