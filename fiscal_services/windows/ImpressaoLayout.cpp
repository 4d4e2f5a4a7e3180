#include "fiscal_services/windows/ImpressaoLayout.h"

#include "fiscal_services/core/LayoutNotaFiscal.h"
#include "fiscal_services/windows/ModeloRelatorio.h"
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

} // namespace korva::fiscal_services
