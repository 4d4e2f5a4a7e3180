/*
 * Builds the printed listing of payable titles in code, on top of an inherited report. The
 * constructor sets the page, adjusts the inherited header and footer, draws the filter boxes and
 * then hands a table of columns to montaColunasRelatorio. That function places caption, field and
 * total of a column at the same horizontal position on three bands, so the detail and summary
 * bands have to exist before it is called.
 */
#include "payables/windows/U_Titulo_Pagar_Listagem.h"

#include <cstring>

namespace korva::payables {

using namespace korva::reports;

namespace {

const QString kValor = QStringLiteral("##,##0.00");

} // namespace

// `x` is a running sum of the widths: with widths 9, 13 and 10 the columns start at 0, 9 and 22.
// Nothing compares the sum with the page width, so the caller has to make the columns fit.
void montaColunasRelatorio(Band &cabecalho, double topo, Band &detalhe, Band &resumo, std::initializer_list<ColunaRelatorio> colunas,
                           const QString &formatoValor)
{
    double x = 0;
    for (const ColunaRelatorio &c : colunas) {
        const Qt::Alignment alinhamento = (c.valor ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        // Captions are decoded as UTF-8 because they carry accents, as in "Número"; field names
        // are plain ASCII.
        cabecalho.AddLabel(QString::fromUtf8(c.titulo), QRectF(x, topo, c.largura, 5)).SetFontSize(7).SetBold(true).SetAlignment(alinhamento);
        auto &campo = detalhe.AddDataText(QString::fromLatin1(c.campo), QRectF(x, 0, c.largura, 4.5));
        campo.SetFontSize(7).SetAlignment(alinhamento);
        // The amount flag is tested before the name, so a field named DATA_... but flagged as an
        // amount gets the money picture. Other fields keep their default format.
        if (c.valor)
            campo.SetDisplayFormat(formatoValor);
        else if (std::strncmp(c.campo, "DATA_", 5) == 0)
            campo.SetDisplayFormat(QStringLiteral("dd/mm/yyyy"));
        if (c.total)
            resumo.AddTotal(TotalKind::Sum, QString::fromLatin1(c.campo), QRectF(x, 2, c.largura, 4.5))
                .SetDisplayFormat(formatoValor)
                .SetFontSize(7)
                .SetBold(true)
                .SetAlignment(alinhamento);
        x += c.largura;
    }
    // This caption takes the first 30 mm of the summary, so a summed column starting before that
    // would print over it.
    resumo.AddLabel(QStringLiteral("Total"), QRectF(0, 2, 30, 4.5)).SetFontSize(7).SetBold(true);
}

TRB_ListagemTituloPagar::TRB_ListagemTituloPagar(dataset::DataSet *titulos, const FiltrosListagem &filtros, QObject *parent)
    : TF_Relatorio_Default(parent)
{
    setObjectName(QStringLiteral("ppRelatorio"));
    QuickRep->SetMargins(QMarginsF(6.35, 6.35, 6.35, 6.35));
    QuickRep->SetTitle(QStringLiteral("Listagem de Títulos a Pagar"));
    QuickRep->SetDataSet(titulos);
    // Read after the margins are set, since it depends on them: on A4 portrait, 210 - 2 x 6.35 =
    // 197.3 mm.
    const double largura = QuickRep->PrintableWidth();
    QRLabel1->SetCaption(QStringLiteral("Listagem de Títulos a Pagar"));
    // Stretches the inherited shapes to the page width. It has to run before the filter boxes are
    // added to QRBand2, or they would be widened too.
    for (Band *band : {QRBand2, QRBand4})
        for (const auto &e : band->Elements())
            if (dynamic_cast<Shape *>(e.get()))
                e->SetWidth(largura);
    // The footer gives room to the user between the issue date and the page.
    QRLabel5->SetLeft(70);
    QRSysData1->SetLeft(85);
    QRBand4->AddLabel(QStringLiteral("Usuário: ") + filtros.usuario, QRectF(122, 2, 45, 5)).SetFontSize(8).SetName(QStringLiteral("lblUsuario"));
    QRLabel6->SetLeft(168);

    // The filter boxes, the company and the column heads.
    QRBand2->SetHeight(38);
    // The boxes start at 0, 26, 52 and 78, which leaves `x` at 104: "Empresa:" goes at 106 and the
    // company name at 122, with the rest of the line for it.
    double x = 0;
    for (const auto &[marcado, rotulo] : {std::pair{filtros.abertos, "Abertos"}, {filtros.liquidados, "Liquidados"}, {filtros.vencidos, "Vencidos"},
                                          {filtros.pagFor, "PagFor"}}) {
        QRBand2->AddLine(QRectF(x, 23.5, 3.5, 3.5), Shape::Rectangle);
        if (marcado)
            QRBand2->AddLabel(QStringLiteral("X"), QRectF(x, 23.3, 3.5, 4)).SetFontSize(7).SetBold(true).SetAlignment(Qt::AlignCenter);
        QRBand2->AddLabel(QString::fromLatin1(rotulo), QRectF(x + 5, 23, 20, 4.5)).SetFontSize(8);
        x += 26;
    }
    QRBand2->AddLabel(QStringLiteral("Empresa:"), QRectF(x + 2, 23, 16, 4.5)).SetFontSize(8).SetBold(true);
    QRBand2->AddLabel(filtros.empresa, QRectF(x + 18, 23, largura - x - 18, 4.5)).SetFontSize(8);
    Detalhe = &QuickRep->AddBand(BandType::Detail, 4.5);
    Detalhe->SetName(QStringLiteral("Detalhe"));
    Resumo = &QuickRep->AddBand(BandType::Summary, 7);
    Resumo->SetName(QStringLiteral("Resumo"));
    Resumo->AddLine(QRectF(0, 0.5, largura, 1));
    // The widths add up to 196 of the 197.3 mm available, so widening a column by more than 1.3 mm
    // means narrowing another.
    montaColunasRelatorio(*QRBand2, 31, *Detalhe, *Resumo,
                          {{"CODIGO_EMPRESA", "Emp.", 9, false, false},
                           {"SEQUENCIAL_TITULO_PAGAR", "Chave", 13, false, false},
                           {"CODIGO_ESPECIE", "Esp.", 10, false, false},
                           {"NUMERO_TITULO", "Número", 22, false, false},
                           {"RAZAO_SOCIAL_FORNECEDOR", "Favorecido", 34, false, false},
                           {"DATA_EMISSAO", "Emissão", 17, false, false},
                           {"DATA_VENCIMENTO", "Vencimento", 18, false, false},
                           {"VALOR", "Vr. Original", 17.5, true, true},
                           {"VALOR_ABERTO", "Vr. Aberto", 18, true, true},
                           {"VALOR_ATUALIZADO", "Vr. Atualizado", 20, true, true},
                           {"VALOR_PAGO", "Vr.Pago", 17.5, true, true}},
                          kValor);
    QRBand2->AddLine(QRectF(0, 36.5, largura, 1));
}

} // namespace korva::payables
