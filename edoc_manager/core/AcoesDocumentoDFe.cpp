/*
 * Exports, previews or prints the supplier document on the current row of a list.
 * documentoDFeAtual copies that row into plain strings, and gerenciarDocumentoDFe acts on them by
 * the text of tipo. Exporting reads the XML from the database, while previewing and printing go
 * through the document-manager server. What the user sees or chooses passes through the callbacks
 * of SaidaDocumentoDFe.
 */
#include "edoc_manager/core/AcoesDocumentoDFe.h"

#include "edoc_manager/core/ClienteManager.h"
#include "edoc_manager/core/RotinasConsole.h"
#include "platform/core/Errors.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"

#include <QSaveFile>
#include <QTemporaryDir>
#include <QUrl>

namespace korva::edoc_manager {

namespace {

const QColor kVerdeDFe(0, 128, 0);

void gravaArquivoDFe(const QString &arquivo, const QByteArray &conteudo)
{
    // QSaveFile writes beside the target and replaces it at commit, so a failed write leaves an
    // existing file as it was. The chain stops at the first step that fails, and errorString then
    // describes that step.
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(conteudo) != conteudo.size() || !f.commit())
        throw core::Exception(QString::fromUtf8("Não foi possível gravar o arquivo ") + arquivo + QStringLiteral(": ") + f.errorString());
}

} // namespace

std::optional<DocumentoDFe> documentoDFeAtual(dataset::Query *notasDestinadas)
{
    // The order matters: the pointer is tested before it is used, and IsEmpty is asked of an open
    // query.
    if (!notasDestinadas || !notasDestinadas->Active() || notasDestinadas->IsEmpty())
        return std::nullopt;
    return DocumentoDFe{notasDestinadas->FieldByName(QStringLiteral("CHAVE_ACESSO_NFE")).AsString(),
                        notasDestinadas->FieldByName(QStringLiteral("ESPECIE")).AsString(),
                        notasDestinadas->FieldByName(QStringLiteral("NOTA_ENTRADA")).AsString()};
}

void gerenciarDocumentoDFe(db::Connection &c, ClienteManager &cliente, const QString &tipo, const DocumentoDFe &documento, const QString &impressora,
                           const QString &pastaTemporaria, const SaidaDocumentoDFe &saida)
{
    // Calling an empty std::function throws, so a caller without a log is served by this test.
    const auto log = [&](const QString &texto, const QColor &cor) {
        if (saida.log)
            saida.log(texto, cor);
    };
    const QString chave = documento.chave.trimmed();
    // Handled before the kind is looked at, so an export works for any ESPECIE and needs no
    // server.
    if (tipo == QLatin1String("Exportar")) {
        const QVariant xml = c.scalar(QStringLiteral("SELECT ARQUIVO_XML FROM KORVA_FIS.MDE_XMLNFE WHERE ARQUIVO_XML IS NOT NULL AND CHAVE_ACESSO = :K"),
                                      db::Params{}.set(QStringLiteral("K"), chave, db::ParamType::String));
        if (xml.isNull() || xml.toString().isEmpty()) {
            log(QString::fromUtf8("Documento eletrônico ainda não disponibilizado pela Sefaz..."), Qt::red);
            return;
        }
        // A missing save callback counts as a cancelled dialog: the empty name ends the action
        // without a message.
        const QString arquivo = saida.salvarXml ? saida.salvarXml(nomeArquivoDocumento(chave) + QStringLiteral(".xml")) : QString();
        if (arquivo.isEmpty())
            return;
        gravaArquivoDFe(arquivo, xml.toString().toUtf8());
        log(QString::fromUtf8("Documento eletrônico salvo na pasta selecionada..."), kVerdeDFe);
        return;
    }
    const QString especie = documento.especie.trimmed().toUpper();
    const bool cte = especie == QLatin1String("CTE");
    if (!cte && especie != QLatin1String("NFE"))
        return;
    log(QString::fromUtf8("Buscando documento eletrônico..."), Qt::black);
    log((cte ? QStringLiteral("Realizando download da CT-e ") : QStringLiteral("Realizando download da NF-e ")) + documento.numero.trimmed() +
            QStringLiteral(" ..."),
        Qt::black);
    if (tipo == QLatin1String("Visualizar")) {
        const QString nome = nomeArquivoDocumento(chave);
        if (nome.isEmpty())
            return;
        // The directory and its PDF are deleted when this block ends. The folder text is joined as
        // it stands, so it must end in a separator for the directory to be created inside it.
        QTemporaryDir pasta(pastaTemporaria + QStringLiteral("korva-dfe-XXXXXX"));
        const QString arquivo = pasta.filePath(nome + QStringLiteral(".pdf"));
        try {
            // The answer to this request is itself used as the address of the PDF, which baixa
            // then fetches.
            const QString endereco = cliente.get(cte ? QString(QStringLiteral("cte/imprime?ChaveNota=") + chave + QStringLiteral("&url=1"))
                                                     : QString(QStringLiteral("nfe/imprime?ChaveNota=") + chave + QStringLiteral("&url=1&ModoImpressao=PDF")));
            // Checked before the download, because an answer that reports an exception is no
            // address.
            validaException(endereco, cliente.delimitador());
            gravaArquivoDFe(arquivo, cliente.baixa(endereco.trimmed()));
        } catch (const std::exception &) {
            log(core::exceptionMessage(std::current_exception()), Qt::red);
            return;
        }
        log(QStringLiteral("Donwload realizado com sucesso, abrindo arquivo ..."), kVerdeDFe);
        // The file exists just until this call returns, so the callback must have read or copied
        // it by then.
        if (saida.abrePdf)
            saida.abrePdf(arquivo, cte ? QStringLiteral("Dactes") : QStringLiteral("Danfe"));
        return;
    }
    // Any tipo other than the two above arrives here and prints. The printer's name is
    // percent-encoded because a blank or an ampersand in it would break the query string.
    const QString caminho =
        cte ? QString(QStringLiteral("cte/imprime?ChaveNota=") + chave + QStringLiteral("&Url=2&Impressora=&ModoImpressao=impressora&quantidade=1"))
            : QString(QStringLiteral("nfe/imprime?ChaveNota=") + chave + QStringLiteral("&Impressora=") +
                      QString::fromLatin1(QUrl::toPercentEncoding(impressora)) + QStringLiteral("&ModoImpressao=Impressora&quantidade=1&Url=0"));
    // Outside any try block, so what the request throws goes to the caller, unlike in the preview.
    const QString resposta = cliente.get(caminho);
    if (validaExceptionSemRetornarExcecao(resposta)) {
        log(resposta, Qt::red);
        return;
    }
    if (saida.informa)
        saida.informa(QString::fromUtf8("Documento impresso na impressora padrão!"));
}

} // namespace korva::edoc_manager
