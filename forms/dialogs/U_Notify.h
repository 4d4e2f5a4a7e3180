#pragma once

#include "globals/NotifyCore.h"
#include "forms/bases/U_Single_Form5.h"

#include <map>
#include <memory>
#include <vector>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QToolButton;
class QWidget;

namespace korva::dataset {
class DataSource;
class MemoryDataSet;
} // namespace korva::dataset
namespace korva::ui {
class DBGrid;
}

namespace korva::forms {

// Queues e-mail notifications; also the composer of notifications to a list of entities.
class TF_Notify : public TF_Single_Form5
{
    Q_OBJECT
public:
    explicit TF_Notify(QWidget *parent = nullptr);

    // Stores the notifications; true when every one was stored (see korva::globals::notificar).
    bool notificar(const std::vector<korva::globals::TNotificacoes> &pListaNotificacoes);
    // Warns about the first missing or wrong item; false then.
    bool validarListaDeEmail(const std::vector<korva::globals::TNotificacoes> &lista);
    bool validarEmail(const QString &email) { return korva::globals::validarEmail(email); }
    QString getTamanhoArquivoFormatado(const QString &Caminho) { return korva::globals::getTamanhoArquivoFormatado(Caminho); }
    QString SubstituiVariavelMensagem(const std::vector<korva::globals::TTag> &ListaTags, const QString &mensagem)
    {
        return korva::globals::SubstituiVariavelMensagem(ListaTags, mensagem);
    }
    // Prepares the composer for the entities (keyed by their id as text) before the caller shows it.
    void gerenciarNotificacoes(double idTipoProcesso, const QString &tabela,
                               const std::map<QString, std::shared_ptr<korva::globals::TEntidade>> &ListaEntidade, double vCodigoEmpresa,
                               bool vExibiListaAnexos);
    // Stores each new address of the recipients in the entities' e-mail list.
    void gravarEmailsEntidade(const std::vector<korva::globals::TNotificacoes> &lista);
    // Adds a file to the window's attachments; false (after the warning) for a name already attached.
    bool adicionarAnexo(const QString &caminho);

    double idProcesso = 0;
    double codigoEmpresa = 0;
    QString vTabela;
    std::vector<korva::globals::TAnexo> listaAnexos;
    std::map<QString, std::shared_ptr<korva::globals::TEntidade>> ListaEntidades;

    korva::dataset::MemoryDataSet *Q_Destinatario = nullptr;
    korva::dataset::DataSource *DS_Destinatario = nullptr;
    korva::ui::DBGrid *cxGridDestinatario = nullptr;
    QComboBox *cbRemetente = nullptr;
    QLineEdit *edAssunto = nullptr;
    QPlainTextEdit *mmMensagem = nullptr;
    QWidget *pnAnexos = nullptr;
    QListWidget *lvAnexos = nullptr;
    QToolButton *B_Enviar = nullptr;
    QToolButton *B_SelecionaTodos = nullptr;
    QToolButton *B_LimpaSelecao = nullptr;
    QToolButton *B_InverteSelecao = nullptr;
    QToolButton *B_Email = nullptr;   // another address of the current row's entity
    QToolButton *B_Assunto = nullptr; // a subject and message template of the process
    QToolButton *B_AnexarArquivo = nullptr;
    QToolButton *B_RemoverAnexo = nullptr;

    void B_EnviarClick();
    void B_AnexarArquivoClick();
    void B_EmailClick();
    void B_AssuntoClick();
    void B_RemoverAnexoClick();
    void marcar(int modo); // 0 clear, 1 all, 2 invert

protected:
    void FormShow() override;

private:
    void listarAnexos();
    QString tipoEmail() const;
};

extern TF_Notify *F_Notify;

} // namespace korva::forms
