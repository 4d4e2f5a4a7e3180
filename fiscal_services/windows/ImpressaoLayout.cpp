#include "fiscal_services/windows/ImpressaoLayout.h"

#include "fiscal_services/core/LayoutNotaFiscal.h"
#include "fiscal_services/windows/ModeloRelatorio.h"
#include "fiscal_services/windows/U_eDocValidaNumeroNota.h"
#include "platform/dataset/Query.h"
#include "platform/core/Errors.h"
#include "platform/fiscal_print/ImpressaoPdf.h"

namespace korva::fiscal_services {

int imprimeLayoutNotaFiscal(db::Connection &conexao, const QString &descricao, const QMap<QString, dataset::DataSet *> &fontes,
                            const QString &impressora, int copias)
{
    const auto texto = leTemplateLayout(conexao, descricao);
    if (!texto)
        throw core::Exception(QStringLiteral("O layout %1 não tem modelo gravado.").arg(descricao));
    ModeloRelatorio modelo = ModeloRelatorio::ler(*texto);
    QList<dotmatrix::JobOption> opcoes;
    if (const auto formulario = formularioAtual()) {
        modelo.definePagina(QSizeF(formulario->larguraMm, formulario->alturaMm));
        opcoes = opcoesFormulario(*formulario);
    }
    if (copias > 1)
        opcoes << dotmatrix::JobOption{QStringLiteral("copies"), QString::number(copias)};
    return fiscalprint::imprimePdfComOpcoes(modelo.pdf(fontes), impressora, QStringLiteral("Nota fiscal - ") + descricao, opcoes);
}

edoc_manager::ImpressaoFormulario passosImpressaoFormulario(QWidget *pai, db::Connection &conexao, const QString &impressora)
{
    edoc_manager::ImpressaoFormulario passos;
    passos.prepararFormulario = [] {
        SetCustomForm(edoc_manager::NomeFormularioNota, edoc_manager::LarguraFormularioNotaCm, edoc_manager::AlturaFormularioNotaCm);
    };
    passos.confirmarNumero = [pai](const QString &numeroEsperado) {
        TF_eDocValidaNumeroNota dialogo(pai);
        dialogo.v_numero_nota = numeroEsperado.toDouble();
        return dialogo.exec() == QDialog::Accepted;
    };
    const QString fila = impressora.trimmed();
    passos.imprimir = [&conexao, fila](const QString &layout, double idNotaFiscal) {
        // The data sources under the names the templates use, fresh for each invoice.
        dataset::Query nota, itens;
        nota.setObjectName(QStringLiteral("DS_NotaFiscal"));
        nota.SQL().SetText(edoc_manager::SQLNotaFiscalImpressao());
        nota.ParamByName(QStringLiteral("ID_NOTA_FISCAL")).SetAsFloat(idNotaFiscal);
        nota.Open();
        itens.setObjectName(QStringLiteral("DS_ItemNota"));
        itens.SQL().SetText(edoc_manager::SQLItemNotaImpressao());
        itens.ParamByName(QStringLiteral("ID_NOTA_FISCAL")).SetAsFloat(idNotaFiscal);
        itens.Open();
        imprimeLayoutNotaFiscal(conexao, layout, {{QStringLiteral("RBpp_NotaFiscal"), &nota}, {QStringLiteral("RBpp_ItemNota"), &itens}}, fila);
    };
    return passos;
}

} // namespace korva::fiscal_services
