#include "payables/windows/U_Relatorio_Solicitacao_Cheque.h"

#include "payables/core/SolicitacaoCheque.h"
#include "payables/windows/U_Titulo_Pagar_Listagem.h"
#include "platform/dataset/Query.h"

namespace korva::payables {

using namespace korva::reports;

namespace {

const QString kValor = QStringLiteral("##,###,##0.00");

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
    montaColunasRelatorio(*QRBand2, 25, *Detalhe, *Resumo,
                          {{"SEQUENCIAL_TITULO_PAGAR", "Chave", 14, false, false},
                           {"NUMERO_TITULO", "Número", 22, false, false},
                           {"CODIGO_ESPECIE", "Esp.", 10, false, false},
                           {"RAZAO_SOCIAL_FORNECEDOR", "Fornecedor", 55, false, false},
                           {"DATA_VENCIMENTO", "Vencimento", 18, false, false},
                           {"VALOR", "Valor", 19, true, false},
                           {"VALOR_MORA", "Mora", 18, true, false},
                           {"VALOR_DESCONTO", "Desconto", 18, true, false},
                           {"VALOR_SOLICITADO", "Valor Solicitado", 23, true, true}},
                          kValor);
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
