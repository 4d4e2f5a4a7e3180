#include "shell/DetailDialogs.h"

#include "customer_layouts/core/LinhaJanela.h"
#include "entry_invoice/windows/NotaEntradaDialogos.h"
#include "entry_invoice/windows/NotaEntradaServicos.h"
#include "entry_invoice/windows/U_Nota_Entrada_Detalhe_Novo.h"
#include "entry_invoice/windows/U_Nota_Entrada_Novo.h"
#include "globals/U_KORVA.h"
#include "shell/ItemDialogs.h"
#include "items/windows/DialogosNota.h"
#include "items/windows/U_Nota_Entrada_Detalhe_Titulo_Adiantamento.h"
#include "items/windows/U_Relatorio_Recibo_Nota.h"
#include "platform/core/Errors.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"

#include <QPrinter>

using namespace korva::entry_invoice;
using namespace korva::items;

namespace korva::shell {

namespace {

dataset::Query &notaDaLista(QWidget *owner)
{
    auto *lista = qobject_cast<TF_Nota_Entrada_Novo *>(owner);
    if (!lista || !lista->Q_Nota_Entrada)
        throw core::Exception(QStringLiteral("A impressão da nota de entrada precisa da janela de notas de entrada."));
    return *lista->Q_Nota_Entrada;
}

} // namespace

bool opcoesImpressaoNota(QWidget *owner, dataset::Query &nota)
{
    TF_Nota_Entrada_Impressao opcoes(nota, globals::LeConfiguracao(QStringLiteral("calculo_faturamento")).toString(), owner);
    opcoes.mostra();
    const bool ok = opcoes.exec() == QDialog::Accepted;
    customer_layouts::SetPropriedadeRuralEscolhida(ok ? opcoes.propriedadeEscolhida : 0);
    return ok;
}

void registerDetailDialogs()
{
    ServicosDetalheNota &servicos = servicosDetalheNota();
    // The older related-documents dialog is kept by the detail window and never shown by it.
    servicos.dialogos[QStringLiteral("TF_Nota_Entrada_Detalhe_Documentos_Novo")] = [](TF_Nota_Entrada_Detalhe_Novo &) -> std::unique_ptr<QDialog> {
        return std::make_unique<TF_Nota_Entrada_Detalhe_Documentos_Novo>(conexaoDialogo(nullptr), NotaReferenciadora{});
    };
    servicos.dialogos[QStringLiteral("TF_Nota_Entrada_Detalhe_Anexos_Novo")] = [](TF_Nota_Entrada_Detalhe_Novo &) -> std::unique_ptr<QDialog> {
        return std::make_unique<TF_Nota_Entrada_Detalhe_Anexos_Novo>();
    };

    servicos.tituloAdiantamento = [](TF_Nota_Entrada_Detalhe_Novo &d, double totalVencimentos) {
        TF_Nota_Entrada_Detalhe_Titulo_Adiantamento picker([&d] { d.abreFinanceiro(); });
        picker.abre(notaDoDetalheNota(d), totalVencimentos);
    };

    DialogosNotaEntrada &dialogos = dialogosNotaEntrada();
    dialogos.opcoesImpressao = [](QWidget *owner) { return opcoesImpressaoNota(owner, notaDaLista(owner)); };
    dialogos.reciboNota = [](QWidget *, int sequencialNota, const QString &usuario, int copias) {
        TF_Relatorio_Recibo_Nota recibo;
        recibo.abre(sequencialNota, usuario);
        QPrinter printer;
        printer.setCopyCount(copias);
        QString erro;
        if (!recibo.QuickRep->PrintTo(printer, &erro) && !erro.isEmpty())
            throw core::Exception(erro);
    };
    dialogos.relatorioNotaUnica = [](QWidget *owner, dataset::Query &nota) {
        TF_Rel_Nota_Entrada_Unica janela(nota.connection(), int(nota.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).AsInteger()), owner);
        janela.exec();
    };
}

} // namespace korva::shell
