#include "payables/windows/U_Relatorio_Solicitacao_Cheque.h"

#include "payables/core/SolicitacaoCheque.h"
#include "platform/dataset/Query.h"

#include <iterator>

namespace korva::payables {

using namespace korva::reports;

namespace {

const QString kValor = QStringLiteral("##,###,##0.00");

struct ColunaSolicitacao
{
    const char *campo;
    const char *titulo;
    double largura; // mm
    bool valor;
};
const ColunaSolicitacao kColunas[] = {
    {"SEQUENCIAL_TITULO_PAGAR", "Chave", 14, false}, {"NUMERO_TITULO", "Número", 22, false}, {"CODIGO_ESPECIE", "Esp.", 10, false},
    {"RAZAO_SOCIAL_FORNECEDOR", "Fornecedor", 55, false}, {"DATA_VENCIMENTO", "Vencimento", 18, false}, {"VALOR", "Valor", 19, true},
    {"VALOR_MORA", "Mora", 18, true}, {"VALOR_DESCONTO", "Desconto", 18, true}, {"VALOR_SOLICITADO", "Valor Solicitado", 23, true},
};

} // namespace

TF_Relatorio_Solicitacao_Cheque::TF_Relatorio_Solicitacao_Cheque(QObject *parent) : TF_Relatorio_Default(parent)
{
    setObjectName(QStringLiteral("F_Relatorio_Solicitacao_Cheque"));
    Q_Solicitacao = new dataset::Query(this);
    Q_Solicitacao->setObjectName(QStringLiteral("Q_Solicitacao"));
    Q_Solicitacao->SQL().SetText(SQLSolicitacaoCheque());
    QuickRep->SetMargins(QMarginsF(6.35, 6.35, 6.35, 6.35));
    QuickRep->SetTitle(QStringLiteral("Solicitação de Cheque"));
    QuickRep->SetDataSet(Q_Solicitacao);
    QuickRep->SetPrintIfEmpty(false);
    const double largura = QuickRep->PrintableWidth();
    QRLabel1->SetCaption(QStringLiteral("Solicitação de Cheque"));
    for (Band *band : {QRBand2, QRBand4})
        for (const auto &e : band->Elements())
            if (dynamic_cast<Shape *>(e.get()))
                e->SetWidth(largura);
    QRBand2->SetHeight(32);
    Detalhe = &QuickRep->AddBand(BandType::Detail, 4.5);
    Detalhe->SetName(QStringLiteral("Detalhe"));
    Resumo = &QuickRep->AddBand(BandType::Summary, 7);
    Resumo->SetName(QStringLiteral("Resumo"));
    Resumo->AddLine(QRectF(0, 0.5, largura, 1));
    double x = 0;
    for (const ColunaSolicitacao &c : kColunas) {
        const Qt::Alignment alinhamento = (c.valor ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        QRBand2->AddLabel(QString::fromUtf8(c.titulo), QRectF(x, 25, c.largura, 5)).SetFontSize(7).SetBold(true).SetAlignment(alinhamento);
        auto &campo = Detalhe->AddDataText(QString::fromLatin1(c.campo), QRectF(x, 0, c.largura, 4.5));
        campo.SetFontSize(7).SetAlignment(alinhamento);
        if (c.valor)
            campo.SetDisplayFormat(kValor);
        else if (QLatin1String(c.campo) == QLatin1String("DATA_VENCIMENTO"))
            campo.SetDisplayFormat(QStringLiteral("dd/mm/yyyy"));
        x += c.largura;
    }
    const ColunaSolicitacao &ultima = kColunas[std::size(kColunas) - 1];
    Resumo->AddLabel(QStringLiteral("Total"), QRectF(0, 2, 30, 4.5)).SetFontSize(7).SetBold(true);
    Resumo->AddTotal(TotalKind::Sum, QString::fromLatin1(ultima.campo), QRectF(largura - ultima.largura, 2, ultima.largura, 4.5))
        .SetDisplayFormat(kValor)
        .SetFontSize(7)
        .SetBold(true)
        .SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QRBand2->AddLine(QRectF(0, 30.5, largura, 1));
}

bool TF_Relatorio_Solicitacao_Cheque::Prepara(const QDate &hoje)
{
    Q_Solicitacao->Close();
    Q_Solicitacao->ParamByName(QStringLiteral("CHAVE")).SetValue(kClausulaSolicitacaoCheque);
    Q_Solicitacao->ParamByName(QStringLiteral("HOJE")).SetValue(hoje);
    Q_Solicitacao->Open();
    QuickRep->invalidate();
    return !Q_Solicitacao->IsEmpty();
}

} // namespace korva::payables
